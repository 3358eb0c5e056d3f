/*
 * Turns a formula's text into a tree of nodes and works the tree out for one row at a time.
 * SheetFormula::parse runs the Parser over the whole text; on the way down the grammar the Parser
 * also collects the columns that are read, which the caller needs to know when to recompute.
 * SheetFormula::evaluate walks the finished tree and asks its callback for the cell figures. A
 * missing value anywhere in the tree makes the whole result missing. The nodes are const once
 * linked, so copies of a formula can share one tree.
 */
#include "common/ui/sheetformula.h"

#include <cmath>
#include <set>

namespace Dovrak {

// One struct serves all kinds: Number uses `number`, Column uses `column`, Negate uses `left`
// alone, and the four binary kinds need both children set, because evaluateNode dereferences them
// unchecked.
struct SheetFormula::Node
{
    enum class Kind { Number, Column, Negate, Add, Subtract, Multiply, Divide };
    Kind kind = Kind::Number;
    double number = 0;
    int column = 0;
    std::shared_ptr<const Node> left;
    std::shared_ptr<const Node> right;
};

namespace {

using Node = SheetFormula::Node;
using NodePtr = std::shared_ptr<const Node>;

// Deeper nesting than this is refused, so that a hostile text cannot exhaust the stack.
constexpr int MaxDepth = 64;
// Column letters beyond "ZZZ" name no column of any sheet.
constexpr int MaxColumnLetters = 3;

NodePtr makeNode(Node::Kind kind, NodePtr left = {}, NodePtr right = {})
{
    auto node = std::make_shared<Node>();
    node->kind = kind;
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
}

// Recursive descent over expr := term (+|- term)*, term := factor (*|/ factor)*,
// factor := (+|-) factor | number | letters "#" | "(" expr ")".
class Parser
{
public:
    explicit Parser(const QString &text) : m_text(text) { }

    // Text left over after a complete expression is a failure: "A# B#" reads A# and stops at B#.
    // The root is not null in that case, which is why m_failed decides the result.
    NodePtr parseAll()
    {
        NodePtr root = expression(0);
        skipBlanks();
        if (root && m_pos < m_text.size())
            fail();
        return m_failed ? nullptr : root;
    }

    const std::set<int> &columns() const { return m_columns; }

private:
    // Precedence comes from the nesting: an expression joins terms and a term joins factors, so
    // "A#+B#*2" multiplies first.
    NodePtr expression(int depth) { return binary(depth, u'+', u'-', Node::Kind::Add, Node::Kind::Subtract, &Parser::term); }
    NodePtr term(int depth) { return binary(depth, u'*', u'/', Node::Kind::Multiply, Node::Kind::Divide, &Parser::factor); }

    // operand (op operand)*, left to right, for one level of precedence.
    NodePtr binary(int depth, char16_t first, char16_t second, Node::Kind firstKind, Node::Kind secondKind,
                   NodePtr (Parser::*operand)(int))
    {
        // Each new node takes the tree so far as its left child, so "8-3-2" is (8-3)-2 = 3 and not
        // 8-(3-2) = 7.
        NodePtr left = (this->*operand)(depth);
        while (left) {
            skipBlanks();
            const QChar op = peek();
            if (op != first && op != second)
                break;
            ++m_pos;
            NodePtr right = (this->*operand)(depth);
            if (!right)
                return nullptr;
            left = makeNode(op == first ? firstKind : secondKind, left, right);
        }
        return left;
    }

    NodePtr factor(int depth)
    {
        // The depth grows at a sign or an opening parenthesis: 64 nested parentheses pass, the
        // 65th is refused.
        if (depth > MaxDepth)
            return fail();
        skipBlanks();
        const QChar c = peek();
        // A sign binds tighter than * and /, so "-A#*2" negates A# first and "2*-3" is accepted. A
        // plus adds no node.
        if (c == u'-' || c == u'+') {
            ++m_pos;
            NodePtr operand = factor(depth + 1);
            if (!operand || c == u'+')
                return operand;
            return makeNode(Node::Kind::Negate, operand);
        }
        if (c == u'(') {
            ++m_pos;
            NodePtr inner = expression(depth + 1);
            skipBlanks();
            if (!inner || peek() != u')')
                return fail();
            ++m_pos;
            return inner;
        }
        if (c.isDigit() || c == u'.')
            return number();
        if (isLetter(c))
            return columnReference();
        return fail();
    }

    NodePtr number()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.'))
            ++m_pos;
        bool ok = false;
        const double value = m_text.mid(start, m_pos - start).toDouble(&ok);
        if (!ok)
            return fail();
        auto node = std::make_shared<Node>();
        node->number = value;
        return node;
    }

    NodePtr columnReference()
    {
        // Base 26 without a zero digit: "AB" is 1 * 26 + 2 = 28, in either case. The smallest
        // result is 1, so a formula cannot name column 0.
        int column = 0;
        int letters = 0;
        while (m_pos < m_text.size() && isLetter(m_text[m_pos])) {
            column = column * 26 + (m_text[m_pos].toUpper().unicode() - u'A' + 1);
            ++letters;
            ++m_pos;
        }
        // No blanks are skipped here, so the "#" must follow its letters directly.
        if (letters > MaxColumnLetters || peek() != u'#')
            return fail();
        ++m_pos;
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::Column;
        node->column = column;
        // The set drops repeats and sorts, which gives SheetFormula::columns() its ascending order
        // with each column once.
        m_columns.insert(column);
        return node;
    }

    static bool isLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
    QChar peek() const { return m_pos < m_text.size() ? m_text[m_pos] : QChar(); }
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    NodePtr fail()
    {
        // The flag stays set for the rest of the parse; the null return lets a caller write
        // `return fail()`.
        m_failed = true;
        return nullptr;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    bool m_failed = false;
    std::set<int> m_columns;
};

std::optional<double> evaluateNode(const Node &node, const SheetFormula::CellValue &cellValue)
{
    // The kinds without a right child return from this switch, so the code below may dereference
    // both children.
    switch (node.kind) {
    case Node::Kind::Number:
        return node.number;
    case Node::Kind::Column:
        return cellValue(node.column);
    case Node::Kind::Negate: {
        const auto operand = evaluateNode(*node.left, cellValue);
        return operand ? std::optional<double>(-*operand) : std::nullopt;
    }
    default:
        break;
    }
    const auto left = evaluateNode(*node.left, cellValue);
    const auto right = evaluateNode(*node.right, cellValue);
    if (!left || !right)
        return std::nullopt;
    switch (node.kind) {
    case Node::Kind::Add:
        return *left + *right;
    case Node::Kind::Subtract:
        return *left - *right;
    case Node::Kind::Multiply:
        return *left * *right;
    default:
        // An exact zero divisor gives no value instead of an infinity; so does an empty cell when
        // the callback reports it as 0.
        if (*right == 0)
            return std::nullopt;
        return *left / *right;
    }
}

} // namespace

// An empty text fails too, since a factor must be found; a caller for whom empty means "no
// formula" has to test that first.
Result<SheetFormula> SheetFormula::parse(const QString &text)
{
    Parser parser(text);
    NodePtr root = parser.parseAll();
    if (!root)
        return Result<SheetFormula>::failure(QStringLiteral("公式无法识别: ") + text);
    SheetFormula formula;
    formula.m_root = std::move(root);
    formula.m_text = text;
    for (int column : parser.columns())
        formula.m_columns.append(column);
    return formula;
}

std::optional<double> SheetFormula::evaluate(const CellValue &cellValue) const
{
    // Overflow is caught here, on the final result: 1e200 times 1e200 is infinite and gives no
    // value.
    const auto value = evaluateNode(*m_root, cellValue);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace Dovrak
