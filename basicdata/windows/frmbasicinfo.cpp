#include "basicdata/windows/frmbasicinfo.h"

#include "basicdata/windows/entrygrid.h"

#include "basicdata/core/basicdatastate.h"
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

constexpr int TwipsPerPixel = 15;
const QString MsgSaved = QStringLiteral("数据保存成功!");
const QString MsgUpdated = QStringLiteral("数据修改成功!");
const QString MsgUnsaved = QStringLiteral("数据尚未保存,确定要退出吗?");

} // namespace

frmBasicInfo::frmBasicInfo(ItemClass itemClass, QWidget *parent)
    : QDialog(parent), m_itemClass(std::move(itemClass))
{
    setObjectName(QStringLiteral("frmBasicInfo"));
    // Larger than the design's 7665 × 7035 twips, so that the whole tool bar and the item fields show.
    resize(760, 620);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildMenus(layout);
    buildToolBar();
    layout->addWidget(m_toolbar);
    m_fps1 = new Sheet(this);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    m_grid = new RecordEntryGrid(m_fps1, this);
    layout->addWidget(m_fps1, 1);
    connect(m_grid, &RecordEntryGrid::edited, this, [this] { m_dirty = true; });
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
    newAfterSave->setChecked(moduleState().gStayAfterSave == 0);
    connect(newAfterSave, &QAction::toggled, this, [](bool checked) { moduleState().gStayAfterSave = checked ? 0 : 1; });
    layout->setMenuBar(menuBar);
}

void frmBasicInfo::load()
{
    m_savedAny = false;
    buildEntryGrid();
    const bool editing = moduleState().gEditMode == 1;
    findChild<QAction *>(QStringLiteral("Parent"))->setEnabled(!editing);
    if (editing) {
        getBasicInfo();
    } else {
        for (const char16_t *key : {u"First", u"Back", u"Next", u"End", u"SeparatorAfterEnd"})
            findChild<QAction *>(QString::fromUtf16(key))->setVisible(false);
        m_grid->setShortNumber(nextShortNumber(moduleState().gCurrentParentId));
    }
    setModeCaption();
    m_fps1->setCurrentCell(ShortNumberRow, RecordEntryGrid::Value);
    m_dirty = false;
}

void frmBasicInfo::setModeCaption()
{
    setWindowTitle(m_itemClass.name + (moduleState().gEditMode == 1 ? QStringLiteral("修改") : QStringLiteral("新增")));
}

bool frmBasicInfo::buildEntryGrid()
{
    DbScope scope;
    if (!scope.ok()) {
        error(scope.error());
        return false;
    }
    const Result<QList<FieldDefinition>> fields = readFieldDefinitions(scope.db(), m_itemClass);
    if (!fields) {
        error(fields.error());
        return false;
    }
    QList<QList<LookupEntry>> lookups;
    for (const FieldDefinition &field : fields.value()) {
        const Result<QList<LookupEntry>> entries = field.isLookup() ? readLookupEntries(scope.db(), field)
                                                                     : Result<QList<LookupEntry>>(QList<LookupEntry>());
        if (!entries) {
            error(entries.error());
            return false;
        }
        lookups.append(entries.value());
    }
    const Result<QList<LookupEntry>> parents = readParentEntries(scope.db(), m_itemClass.id);
    if (!parents) {
        error(parents.error());
        return false;
    }
    m_grid->build(fields.value(), lookups, parents.value());
    const int parentId = moduleState().gCurrentParentId;
    if (moduleState().gEditMode != 1 && parentId > 0) {
        const Result<std::optional<Category>> parent = readCategory(scope.db(), m_itemClass.id, parentId);
        if (parent && parent.value())
            m_grid->setParent(parentId, parent.value()->number,
                              parentEntryText(parent.value()->depth, parent.value()->name, parent.value()->number));
    }
    return true;
}

bool frmBasicInfo::getBasicInfo()
{
    DbScope scope;
    if (!scope.ok()) {
        error(scope.error());
        return false;
    }
    const Result<QList<FieldDefinition>> fields = readFieldDefinitions(scope.db(), m_itemClass);
    const Result<std::optional<StoredRecord>> record =
        fields ? readRecord(scope.db(), m_itemClass, fields.value(), moduleState().gCurrentItemId)
               : Result<std::optional<StoredRecord>>::failure(fields.error());
    if (!record) {
        error(record.error());
        return false;
    }
    if (!record.value()) {
        warning(MsgRecordMissing);
        return false;
    }
    m_grid->fill(*record.value());
    return true;
}

QString frmBasicInfo::nextShortNumber(int parentId)
{
    DbScope scope;
    const Result<QString> next = scope.ok() ? BasicData::nextShortNumber(scope.db(), m_itemClass.id, parentId)
                                            : Result<QString>::failure(scope.error());
    if (!next) {
        error(next.error());
        return FirstShortNumber;
    }
    return next.value();
}

void frmBasicInfo::clearEntryGrid()
{
    m_grid->clearFields();
    m_grid->setShortNumber(nextShortNumber(moduleState().gCurrentParentId));
    m_dirty = false;
}

bool frmBasicInfo::askName(const QString &question)
{
    return ask(question);
}

void frmBasicInfo::toolbarSave()
{
    const RecordInput input = m_grid->input();
    if (const Status required = checkRequiredFields(input); !required) {
        warning(required.error());
        return;
    }
    ModuleState &state = moduleState();
    const bool editing = state.gEditMode == 1;
    DbScope scope;
    if (!scope.ok()) {
        error(scope.error());
        return;
    }
    const auto question = [this](const QString &text) { return askName(text); };
    const SaveOutcome saved = editing ? updateBasicInfo(scope.db(), m_itemClass, state.gCurrentItemId, input, question)
                                      : insertBasicInfo(scope.db(), m_itemClass, input, question);
    if (!saved.ok) {
        if (!saved.message.isEmpty())
            showMessage(saved.message, saved.icon);
        return;
    }
    m_savedAny = true;
    m_dirty = false;
    information(editing ? MsgUpdated : MsgSaved);
    if (editing)
        return;
    state.gCurrentItemId = saved.itemId;
    if (state.gStayAfterSave == 1)
        state.gEditMode = 1;
    else
        clearEntryGrid();
}

void frmBasicInfo::toolbarNew()
{
    moduleState().gEditMode = 0;
    clearEntryGrid();
    setModeCaption();
}

void frmBasicInfo::toolbarCopy()
{
    moduleState().gEditMode = 0;
    setModeCaption();
    m_grid->setShortNumber(nextShortNumber(moduleState().gCurrentParentId));
    m_dirty = true;
}

void frmBasicInfo::done(int result)
{
    if (m_dirty && !ask(MsgUnsaved))
        return;
    QDialog::done(result);
}

} // namespace Dovrak::BasicData
