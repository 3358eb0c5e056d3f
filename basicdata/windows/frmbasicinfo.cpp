/*
 * Lets the user enter, copy and edit one record at a time in a dialog around the entry grid. After
 * construction load() must be called: it builds the rows and then either fills in the stored
 * record or proposes a short code. The mode and record id in m_context decide whether a save
 * inserts or updates, and they change as the user saves, copies or starts anew. The category and
 * the stay-after-save choice are written to the opener's list context, which must therefore
 * outlive the window. Unsaved typing is tracked in one flag that done() consults before closing.
 */
#include "basicdata/windows/frmbasicinfo.h"

#include "basicdata/windows/dialogfields.h"
#include "basicdata/windows/entrygrid.h"

#include "basicdata/core/categories.h"
#include "basicdata/core/mdlmain.h"
#include "basicdata/core/recordsave.h"
#include "basicdata/core/shortnumber.h"

#include "common/platform/messages.h"
#include "common/ui/sheet.h"

#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak::BasicData {

namespace {

const QString MsgSaved = QStringLiteral("数据保存成功!");
const QString MsgUpdated = QStringLiteral("数据修改成功!");

} // namespace

frmBasicInfo::frmBasicInfo(RecordContext context, QWidget *parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("frmBasicInfo"));
    // Larger than the design's 7665 × 7035 twips, so that the whole tool bar and the item fields show.
    resize(760, 620);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // buildMenus already reads m_context.list, so the context must carry a list by now; m_toolbar
    // stays null until buildToolBar has run.
    buildMenus(layout);
    buildToolBar();
    layout->addWidget(m_toolbar);
    m_fps1 = new Sheet(this);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    m_grid = new RecordEntryGrid(m_fps1, this);
    layout->addWidget(m_fps1, 1);
    connect(m_grid, &RecordEntryGrid::edited, this, [this] { m_dirty = true; });
    // The category chosen last is where the next new record starts, here and in the next window.
    connect(m_grid, &RecordEntryGrid::parentChosen, this,
            [this](qint64 parentId) { m_context.list->currentParentId = parentId; });
}

frmBasicInfo::~frmBasicInfo() = default;

QAction *frmBasicInfo::addTool(const QString &key, const QString &caption)
{
    QAction *action = m_toolbar->addAction(caption);
    action->setObjectName(key);
    return action;
}

void frmBasicInfo::buildToolBar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    connect(addTool(QStringLiteral("New"), QStringLiteral("新增")), &QAction::triggered, this, &frmBasicInfo::toolbarNew);
    connect(addTool(QStringLiteral("Copy"), QStringLiteral("复制")), &QAction::triggered, this, &frmBasicInfo::toolbarCopy);
    connect(addTool(QStringLiteral("Save"), QStringLiteral("保存")), &QAction::triggered, this, &frmBasicInfo::toolbarSave);
    m_toolbar->addSeparator();
    addTool(QStringLiteral("Parent"), QStringLiteral("上级组"));
    m_toolbar->addSeparator();
    addTool(QStringLiteral("View"), QStringLiteral("查看"));
    m_toolbar->addSeparator();
    addTool(QStringLiteral("Previ"), QStringLiteral("预览"));
    m_toolbar->addSeparator();
    for (const auto &[key, caption] : {std::pair{u"First", u"首页"}, {u"Back", u"后退"}, {u"Next", u"前进"}, {u"End", u"末页"}})
        addTool(QString::fromUtf16(key), QString::fromUtf16(caption));
    // Named so that load can hide it along with the four page tools; otherwise two separators
    // would stand side by side for a new record.
    m_toolbar->addSeparator()->setObjectName(QStringLiteral("SeparatorAfterEnd"));
    addTool(QStringLiteral("Red"), QStringLiteral("红字"));
    addTool(QStringLiteral("Blue"), QStringLiteral("蓝字"));
    m_toolbar->addSeparator();
    addTool(QStringLiteral("InsertRow"), QStringLiteral("添加"));
    addTool(QStringLiteral("DeleteRow"), QStringLiteral("删除"));
    m_toolbar->addSeparator();
    addTool(QStringLiteral("Preview"), QStringLiteral("预览"));
    addTool(QStringLiteral("Print"), QStringLiteral("打印"));
    m_toolbar->addSeparator();
    connect(addTool(QStringLiteral("Exit"), QStringLiteral("关闭")), &QAction::triggered, this, &QDialog::reject);
}

void frmBasicInfo::buildMenus(QVBoxLayout *layout)
{
    auto *menuBar = new QMenuBar(this);
    menuBar->setNativeMenuBar(false);
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(QStringLiteral("关闭"), QKeySequence(Qt::CTRL | Qt::Key_X), this, &QDialog::reject)
        ->setObjectName(QStringLiteral("MenuFileClose"));
    QMenu *edit = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    QAction *newAfterSave = edit->addAction(QStringLiteral("保存后新增"));
    newAfterSave->setObjectName(QStringLiteral("MenuNewAfterSave"));
    newAfterSave->setCheckable(true);
    // The menu item is the opposite of the stored flag: checked means stayAfterSave is false, and
    // the toggle inverts it back.
    newAfterSave->setChecked(!m_context.list->stayAfterSave);
    connect(newAfterSave, &QAction::toggled, this, [this](bool checked) { m_context.list->stayAfterSave = !checked; });
    layout->setMenuBar(menuBar);
}

void frmBasicInfo::load()
{
    m_savedAny = false;
    buildEntryGrid();
    const bool editing = m_context.editing();
    // findChild goes by the object names addTool sets from the keys; a key renamed in one place
    // only would give a null pointer here.
    findChild<QAction *>(QStringLiteral("Parent"))->setEnabled(!editing);
    if (editing) {
        getBasicInfo();
    } else {
        for (const char16_t *key : {u"First", u"Back", u"Next", u"End", u"SeparatorAfterEnd"})
            findChild<QAction *>(QString::fromUtf16(key))->setVisible(false);
        // The grid and its category must be set up first, since setShortNumber composes the full
        // code from the category's code.
        m_grid->setShortNumber(nextShortNumber(m_context.list->currentParentId));
    }
    setModeCaption();
    m_fps1->setCurrentCell(ShortNumberRow, RecordEntryGrid::Value);
    // Cleared last, so nothing done while filling the grid counts as unsaved typing.
    m_dirty = false;
}

void frmBasicInfo::setModeCaption()
{
    setWindowTitle(itemClass().name + (m_context.editing() ? QStringLiteral("修改") : QStringLiteral("新增")));
}

bool frmBasicInfo::buildEntryGrid()
{
    const qint64 parentId = m_context.list->currentParentId;
    // The first failed read of definitions, look-ups or categories ends the lambda before build
    // runs, so the grid is not set up from partial lists.
    const Status built = call().withDatabase([&](const QSqlDatabase &db) -> Status {
        const Result<QList<FieldDefinition>> fields = readFieldDefinitions(db, itemClass());
        if (!fields)
            return fields.problem();
        QList<QList<LookupEntry>> lookups;
        for (const FieldDefinition &field : fields.value()) {
            // Typed fields add an empty list, which keeps the position in lookups equal to the
            // field's row.
            const Result<QList<LookupEntry>> entries = field.isLookup() ? readLookupEntries(db, field)
                                                                        : Result<QList<LookupEntry>>(QList<LookupEntry>());
            if (!entries)
                return entries.problem();
            lookups.append(entries.value());
        }
        const Result<QList<LookupEntry>> parents = readParentEntries(db, itemClass().id);
        if (!parents)
            return parents.problem();
        m_grid->build(fields.value(), lookups, parents.value());
        // Only a new record takes over the list's category; an edited one gets its own from fill.
        // A category that cannot be read or is not found leaves the row unset without failing the
        // build.
        if (!m_context.editing() && parentId > 0) {
            const Result<std::optional<Category>> parent = readCategory(db, itemClass().id, parentId);
            if (parent && parent.value())
                m_grid->setParent(parentId, parent.value()->number,
                                  parentEntryText(parent.value()->depth, parent.value()->name, parent.value()->number));
        }
        return {};
    });
    return showIfFailed(built);
}

bool frmBasicInfo::getBasicInfo()
{
    const Result<std::optional<StoredRecord>> record = call().withDatabase(
        [&](const QSqlDatabase &db) -> Result<std::optional<StoredRecord>> {
            const Result<QList<FieldDefinition>> fields = readFieldDefinitions(db, itemClass());
            if (!fields)
                return fields.problem();
            return readRecord(db, itemClass(), fields.value(), m_context.recordId);
        });
    if (!showIfFailed(record))
        return false;
    // Success with an empty optional means the read worked but found no record, a case
    // showIfFailed lets through.
    if (!record.value()) {
        warning(MsgRecordMissing);
        return false;
    }
    m_grid->fill(*record.value());
    return true;
}

QString frmBasicInfo::nextShortNumber(qint64 parentId)
{
    const Result<QString> next = call().withDatabase(
        [&](const QSqlDatabase &db) { return BasicData::nextShortNumber(db, itemClass().id, parentId); });
    // After the error was shown the window goes on with the first code, so there is still a
    // proposal.
    if (!showIfFailed(next))
        return FirstShortNumber;
    return next.value();
}

void frmBasicInfo::clearEntryGrid()
{
    m_grid->clearFields();
    m_grid->setShortNumber(nextShortNumber(m_context.list->currentParentId));
    m_dirty = false;
}

bool frmBasicInfo::askName(const QString &question)
{
    return ask(question);
}

void frmBasicInfo::toolbarSave()
{
    const std::optional<RecordInput> typed = m_grid->input();
    if (!typed)
        return;
    const RecordInput &input = *typed;
    if (const Status required = checkRequiredFields(input); !required) {
        warning(required.error());
        return;
    }
    const bool editing = m_context.editing();
    // Handed down to the save calls, so a question may open while the database call is still
    // running.
    const auto question = [this](const QString &text) { return askName(text); };
    const Result<qint64> saved = call().withDatabase([&](const QSqlDatabase &db) {
        return editing ? updateBasicInfo(db, itemClass(), m_context.recordId, input, question)
                       : insertBasicInfo(db, itemClass(), input, question);
    });
    if (!showIfFailed(saved))
        return;
    m_savedAny = true;
    m_dirty = false;
    information(editing ? MsgUpdated : MsgSaved);
    if (editing)
        return;
    // Kept even when the grid is cleared next, so context() still names the last stored record.
    m_context.recordId = *saved;
    // Staying switches to Edit, so a further save updates this record instead of inserting it a
    // second time. Otherwise the mode remains New and the next save inserts again.
    if (m_context.list->stayAfterSave)
        m_context.mode = EditMode::Edit;
    else
        clearEntryGrid();
}

void frmBasicInfo::toolbarNew()
{
    m_context.mode = EditMode::New;
    clearEntryGrid();
    setModeCaption();
}

void frmBasicInfo::toolbarCopy()
{
    // The values on screen stay; just the short code and the full code composed from it are
    // replaced. With the mode at New a save inserts a second record, and the copy is marked dirty
    // because it exists only in the grid until then.
    m_context.mode = EditMode::New;
    setModeCaption();
    m_grid->setShortNumber(nextShortNumber(m_context.list->currentParentId));
    m_dirty = true;
}

void frmBasicInfo::done(int result)
{
    // QDialog::reject, which also serves Esc and the title bar's close button, ends in done(), so
    // this one check covers those as well as the close tool and menu item. Returning without
    // calling the base keeps the window open.
    if (m_dirty && !ask(MsgUnsavedWork))
        return;
    QDialog::done(result);
}

} // namespace Dovrak::BasicData

#include "moc_frmbasicinfo.cpp"
