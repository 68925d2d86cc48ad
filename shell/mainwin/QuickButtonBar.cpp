/*
 * Shows a user's own shortcut buttons on a tool bar, lets him edit them and keeps them as one
 * binary record in his row of the user table. LoadQuickButtons makes the controls from that
 * record. The design toggle switches an edit mode in which a mask and eight markers show the
 * selected button, and leaving that mode calls SaveQuickButtons. Outside it, a click opens the
 * node whose number is in the button's tag. The bar's child widgets are themselves the data: no
 * separate list of buttons exists. m_read holds the record's version as last read, which a store
 * compares with the database.
 */
#include "shell/mainwin/QuickButtonBar.h"

#include "shell/mainwin/TKsSpeedDivider.h"
#include "shell/mainwin/TMaskControl.h"
#include "shell/mainwin/TSeSkinSpeedButton.h"

#include "platform/widgets/vcl/TImageList.h"
#include "core/NodeCellRun.h"
#include "core/DatabaseObjects.h"
#include "core/DesignStore.h"
#include "core/GlobalState.h"
#include "core/TfrmInput.h"
#include "platform/data/SqlConnection.h"
#include "platform/text/Codec.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/ui/MessageService.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>

#include <exception>
#include <memory>

namespace qiv::shell {

namespace {

constexpr int ButtonWidth = 55;
constexpr int ButtonHeight = 25;
constexpr int ButtonTop = 2;
constexpr int MarkerSize = 6;

QString userTable()
{
    // The system database's name is part of the table's name: for a database called Main the table
    // is User_Main.
    return QStringLiteral("User_") + appDatabases().SysDatabaseName;
}

// The pictures a new button starts with, by its position on the bar.
void fillDefaultIcons(TImageList &list)
{
    // The order matters: CustomItem47Click picks a picture by its number in this list, 0 to 15.
    const QStyle::StandardPixmap pictures[] = {
        QStyle::SP_FileIcon,          QStyle::SP_DirIcon,          QStyle::SP_ComputerIcon,
        QStyle::SP_DriveHDIcon,       QStyle::SP_FileDialogDetailedView, QStyle::SP_DialogSaveButton,
        QStyle::SP_DialogOpenButton,  QStyle::SP_TrashIcon,        QStyle::SP_MessageBoxInformation,
        QStyle::SP_BrowserReload,     QStyle::SP_ArrowRight,       QStyle::SP_DialogHelpButton,
        QStyle::SP_FileDialogListView, QStyle::SP_DesktopIcon,     QStyle::SP_DriveNetIcon,
        QStyle::SP_MediaPlay,
    };
    for (QStyle::StandardPixmap picture : pictures)
        list.Add(QApplication::style()->standardIcon(picture).pixmap(16, 16).toImage());
}

} // namespace

template <class F>
void QuickButtonBar::guard(F &&f)
{
    // A failed store or read is shown; the bar stays as it is and the window goes on.
    qiv::ui::guarded(m_toolBar, std::forward<F>(f));
}

// The bar starts out of edit mode and without stored buttons, since LoadQuickButtons is not called
// here. The menu and button handlers run through guard, so an exception in one of them is shown to
// the user and does not escape into Qt's event loop.
QuickButtonBar::QuickButtonBar(QWidget *toolBar, TSeSkinSpeedButton *designToggle, TSeSkinSpeedButton *modeButton,
                               Host host, QObject *parent)
    : QObject(parent), m_toolBar(toolBar), m_designToggle(designToggle), m_modeButton(modeButton), m_host(std::move(host))
{
    // A bar not loaded yet is empty, and stands for none stored.
    m_read.setRead(qiv::core::rowVersion({QVariant()}));
    m_defaultIco = new TImageList(this);
    // Named, so that a designed control showing these icons keeps them in its layout.
    m_defaultIco->setObjectName(QStringLiteral("DefaultIco"));
    // The list must be filled before a button is made, because new buttons copy their picture from
    // it.
    fillDefaultIcons(*m_defaultIco);

    m_createItem = new QAction(QStringLiteral("创建快捷键"), this);
    // Enabled only between beginEditMode and endEditMode, as a button can be added only while the
    // bar is edited.
    m_createItem->setEnabled(false);
    connect(m_createItem, &QAction::triggered, this, [this] { guard([this] { CustomItem47Click(); }); });

    m_popup = new QMenu(toolBar);
    m_editIco = m_popup->addAction(QStringLiteral("修改按钮图标"), this, [this] { guard([this] { miEditIcoClick(); }); });
    m_editHint = m_popup->addAction(QStringLiteral("修改按钮提示"), this, [this] { guard([this] { miEditHintClick(); }); });
    m_editCaption = m_popup->addAction(QStringLiteral("修改按钮标题"), this, [this] { guard([this] { miEditCaptionClick(); }); });
    m_delBtn = m_popup->addAction(QStringLiteral("删除按钮"), this, [this] { guard([this] { miDelBtnClick(); }); });
    // Dividers are read and written, but not offered: the two items stay hidden.
    m_addDivider = m_popup->addAction(QStringLiteral("添加分割符"), this, [this] { guard([this] { addDividerClick(); }); });
    m_delDivider = m_popup->addAction(QStringLiteral("删除分隔符"));
    m_addDivider->setVisible(false);
    m_delDivider->setVisible(false);

    designToggle->setCheckable(true);
    designToggle->setChecked(false);
    // The clicked signal comes only from the user's own click. Code that calls setChecked does not
    // reach SpdBtnDesignClick and has to call beginEditMode or endEditMode itself.
    connect(designToggle, &QAbstractButton::clicked, this, [this] { guard([this] { SpdBtnDesignClick(); }); });
    // The bar's own events are needed as well as those of its buttons, so that a right click on an
    // empty place opens the menu in edit mode.
    toolBar->installEventFilter(this);
}

// The markers and the mask are children of the tool bar, not of this object, so they would stay on
// the bar if they were not deleted here. If the bar went first, the guarded pointers are null and
// deleting them does nothing.
QuickButtonBar::~QuickButtonBar()
{
    for (const QPointer<QWidget> &marker : std::as_const(m_markers))
        delete marker.data();
    delete m_mask.data();
}

QString QuickButtonBar::shortCaption(const QString &caption, int maxBytes)
{
    // The limit counts bytes of the ANSI form, not characters: a character that takes two bytes
    // there uses up two of maxBytes.
    return qiv::text::fromAnsi(qiv::text::cutAnsi(qiv::text::toAnsi(caption), maxBytes));
}

bool QuickButtonBar::editMode() const
{
    // The toggle's checked state is the edit mode itself; there is no second flag. Whoever changes
    // it in code must also call beginEditMode or endEditMode, or the mask and markers will not
    // match it.
    return m_designToggle && m_designToggle->isChecked();
}

TSeSkinSpeedButton *QuickButtonBar::SpdBtnDesign() const
{
    return m_designToggle;
}

TSeSkinSpeedButton *QuickButtonBar::selectedButton() const
{
    return m_selected;
}

TMaskControl *QuickButtonBar::mask() const
{
    return m_mask;
}

// Empty outside edit mode. An entry can be null when its marker was deleted elsewhere.
QList<QWidget *> QuickButtonBar::markers() const
{
    QList<QWidget *> result;
    for (const QPointer<QWidget> &marker : m_markers)
        result << marker.data();
    return result;
}

// Gives the bar's visible and hidden child controls in child order, without the helpers of the
// edit mode and the popup menu. The design toggle and the mode button are included; storedControls
// takes them out.
QList<QWidget *> QuickButtonBar::barControls() const
{
    QList<QWidget *> result;
    if (!m_toolBar)
        return result;
    for (QObject *child : m_toolBar->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow() || widget == m_mask || m_markers.contains(widget) || widget == m_popup)
            continue;
        result << widget;
    }
    return result;
}

// Decides what belongs to the user's bar: the buttons and dividers that are saved, cleared on
// loading and restyled for editing. The two fixed buttons are of the same class as the user's, so
// they must be excluded by pointer, or loading would delete them.
QList<QWidget *> QuickButtonBar::storedControls() const
{
    QList<QWidget *> result;
    for (QWidget *control : barControls()) {
        if (control == m_designToggle || control == m_modeButton)
            continue;
        if (qobject_cast<TSeSkinSpeedButton *>(control) || qobject_cast<TKsSpeedDivider *>(control))
            result << control;
    }
    return result;
}

QWidget *QuickButtonBar::controlAt(QPoint pos) const
{
    // Disabled controls count too; the last one made lies on top.
    const QList<QWidget *> controls = barControls();
    for (auto it = controls.crbegin(); it != controls.crend(); ++it) {
        // Uses isHidden and not isVisible, so the control is still found when only the bar or its
        // window is not shown.
        if (!(*it)->isHidden() && (*it)->geometry().contains(pos))
            return *it;
    }
    return nullptr;
}

// Gives the right edge of the rightmost control, starting from the design toggle. The mode button
// is left out, so its place does not push new buttons away. With the toggle ending at 40 and one
// button at 40 that is 55 wide, the result is 95.
int QuickButtonBar::nextFreeLeft() const
{
    int right = m_designToggle->x() + m_designToggle->width();
    for (QWidget *control : barControls()) {
        if (control != m_modeButton)
            right = std::max(right, control->x() + control->width());
    }
    return right;
}

// Closes gaps by placing the controls edge to edge after the design toggle, in child order and
// with their own widths and heights kept. With the toggle ending at 40, controls 55 and 70 wide go
// to 40 and 95.
void QuickButtonBar::pack()
{
    int left = m_designToggle->x() + m_designToggle->width();
    for (QWidget *control : barControls()) {
        if (control == m_designToggle || control == m_modeButton)
            continue;
        control->move(left, control->y());
        left += control->width();
    }
}

// Connects a control to the bar, whether it was read from the record or just made. The event
// filter lets a press on it select it in edit mode. Call it once for each control, or a click
// would be handled twice.
void QuickButtonBar::adopt(QWidget *control)
{
    control->installEventFilter(this);
    if (auto *button = qobject_cast<TSeSkinSpeedButton *>(control))
        connect(button, &QAbstractButton::clicked, this, [this, button] { guard([this, button] { QuickButtonClick(button); }); });
}

void QuickButtonBar::clearStoredControls()
{
    // The markers and mask are hidden and the selection dropped first, so that nothing still
    // points at or covers a button about to be deleted.
    hideMarkers();
    m_selected = nullptr;
    qDeleteAll(storedControls());
}

void QuickButtonBar::LoadQuickButtons()
{
    // The old controls go before the query, so after a failed read the bar is empty and does not
    // show buttons that may no longer match the database.
    clearStoredControls();
    m_hadPrivateData = false;
    QByteArray data;
    // Nothing is known of the stored bar until it has been read.
    m_read.forget();
    try {
        const auto c = qiv::core::connectionOf(appDatabases().SysDatabaseName);
        const QVariant stored = c->scalar(QStringLiteral("SELECT PrivateData FROM %1 WHERE GID = ?").arg(c->quote(userTable())),
                                          {appUser().CurrentUserID});
        // Remembers whether the user has a row at all. Without one, SaveQuickButtons accepts a
        // store that could not write.
        m_rowRead = stored.isValid();
        data = stored.toByteArray();
        // What the bar's store compares with: the record as read now.
        m_read.setRead(qiv::core::rowVersion({stored}));
    } catch (const std::exception &e) {
        qiv::ui::messageBox(m_toolBar, QStringLiteral("quickbar.unreadable"),
                            QStringLiteral("无法读取快捷按钮：%1").arg(qiv::ui::exceptionMessage(e)), QStringLiteral("快捷按钮"),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        return;
    }
    // Set before the record is parsed, so a record that turns out unreadable still counts as
    // stored, and saving an empty bar then clears it.
    m_hadPrivateData = !data.isEmpty();
    if (data.isEmpty())
        return;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    // Each record is a whole component stream of its own, made straight inside the bar.
    reader.SetOwner(m_toolBar);
    reader.SetParent(m_toolBar);
    QList<QWidget *> read;
    try {
        // The records follow one another without a count or length, so the loop relies on the
        // reader leaving the buffer exactly at the end of each component.
        while (buffer.pos() < buffer.size()) {
            reader.ReadSignature();
            // The pointer owns the component until it is known to be a widget; anything else is
            // deleted on the next turn of the loop.
            std::unique_ptr<QObject> component(reader.ReadComponent(nullptr));
            auto *control = qobject_cast<QWidget *>(component.get());
            if (!control)
                continue;
            component.release();
            read << control;
        }
    } catch (const std::exception &e) {
        // Half a bar would mislead; the user rebuilds it and the next save replaces the record.
        qDeleteAll(read);
        qiv::ui::messageBox(m_toolBar, QStringLiteral("quickbar.unreadable"),
                            QStringLiteral("保存的快捷按钮无法读出，快捷按钮条暂时为空。\n%1").arg(qiv::ui::exceptionMessage(e)),
                            QStringLiteral("快捷按钮"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        return;
    }
    // Controls are connected and shown only after the whole record was read, so a failure halfway
    // never leaves a working part of the bar.
    for (QWidget *control : std::as_const(read)) {
        adopt(control);
        control->show();
    }
}

// Writes the stored controls one after another in child order, which is the order LoadQuickButtons
// makes them in again. The outcome tells the caller whether the user chose to go back to editing.
// It may be called while the edit mode is on, since storedControls leaves out the mask and
// markers.
qiv::core::DesignStore::Outcome QuickButtonBar::SaveQuickButtons(bool atExit)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter writer(&buffer);
        for (QWidget *control : storedControls())
            writer.WriteRootComponent(control);
    }
    // An empty bar where none was stored has nothing to store.
    if (data.isEmpty() && !m_hadPrivateData)
        return qiv::core::DesignStore::Outcome::Stored;
    const auto c = qiv::core::connectionOf(appDatabases().SysDatabaseName);
    // Only over the bar as it was read (DesignStore::storeRow): another program's bar stored for
    // this user since is asked about; 重新载入 shows it.
    using qiv::core::DesignStore;
    const QString what = QStringLiteral("快捷按钮条");
    const qiv::core::EditedRow row{userTable(), QStringLiteral("GID"), appUser().CurrentUserID, {QStringLiteral("PrivateData")}};
    // An empty bar is stored as a typed null and not as a byte array of length zero.
    const QVariant value = data.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(data);
    DesignStore::Settle settle;
    // Keeping the user's own bar makes the version found in the database count as the one read, so
    // that the comparison no longer sees it as a foreign change.
    settle.keepMine = [this](const QByteArray &stored) { m_read.setRead(stored); };
    // Taking the other bar discards the controls on screen and makes them anew from the database.
    settle.takeTheirs = [this] { LoadQuickButtons(); };
    settle.atExit = atExit;
    const DesignStore::Outcome outcome =
        DesignStore::storeRow(m_toolBar, what, QStringLiteral("快捷按钮条仍是数据库中原来的样子。"), settle, [&] {
            // A person without a row of his own (none was read) has nowhere to keep a bar, as before.
            return qiv::core::storeRowAsRead(*c, row, {{QStringLiteral("PrivateData"), value}}, m_read, what) || !m_rowRead;
        });
    // A bar emptied later in this run must clear what was stored now.
    if (outcome == qiv::core::DesignStore::Outcome::Stored)
        m_hadPrivateData = !data.isEmpty();
    return outcome;
}

// Makes the mask and the eight markers, all hidden until select places them. It must be paired
// with endEditMode: a second call without it would add eight more markers and lose the first mask.
void QuickButtonBar::beginEditMode()
{
    m_createItem->setEnabled(true);
    m_mask = new TMaskControl(m_toolBar);
    m_mask->hide();
    for (int i = 0; i < 8; ++i) {
        auto *marker = new QWidget(m_toolBar);
        marker->setObjectName(QStringLiteral("marker%1").arg(i));
        marker->setProperty("Tag", i);
        marker->setFixedSize(MarkerSize, MarkerSize);
        marker->setAutoFillBackground(true);
        QPalette p = marker->palette();
        p.setColor(QPalette::Window, Qt::black);
        marker->setPalette(p);
        marker->setFocusPolicy(Qt::NoFocus);
        marker->hide();
        m_markers << marker;
    }
    m_mask->installEventFilter(this);
    // Dividers are made opaque for editing, and endEditMode makes them transparent again. Dividers
    // loaded before this call are included, so a reload has to come first.
    for (QWidget *control : storedControls()) {
        if (auto *divider = qobject_cast<TKsSpeedDivider *>(control))
            divider->SetTransparent(false);
    }
}

void QuickButtonBar::endEditMode()
{
    m_createItem->setEnabled(false);
    for (const QPointer<QWidget> &marker : std::as_const(m_markers))
        delete marker.data();
    m_markers.clear();
    delete m_mask.data();
    m_selected = nullptr;
    for (QWidget *control : storedControls()) {
        if (auto *divider = qobject_cast<TKsSpeedDivider *>(control))
            divider->SetTransparent(true);
    }
}

void QuickButtonBar::SpdBtnDesignClick()
{
    // The toggle has already changed when the click arrives, so a checked toggle means that the
    // edit begins now.
    if (editMode()) {
        // The edit starts from the bar as stored now: another program's since replaces this one.
        try {
            const auto c = qiv::core::connectionOf(appDatabases().SysDatabaseName);
            const std::optional<QByteArray> now = qiv::core::storedRowVersion(
                *c, {userTable(), QStringLiteral("GID"), appUser().CurrentUserID, {QStringLiteral("PrivateData")}});
            if (now && !m_read.matches(*now))
                LoadQuickButtons();
        } catch (const std::exception &) {
            // Unread, the bar's store asks about whatever is stored by then.
        }
        beginEditMode();
        return;
    }
    // The edit helpers are gone before the store runs, so a reload chosen during the store finds
    // no mask or selection on the old buttons.
    endEditMode();
    if (SaveQuickButtons() == qiv::core::DesignStore::Outcome::BackToEditor) {
        // 取消: back in the edit mode, with the bar as it is.
        m_designToggle->setChecked(true);
        beginEditMode();
    }
}

// Ends an edit without storing it and locks the toggle. Changes made so far stay on the bar but
// are not written here.
void QuickButtonBar::releaseEditToggle()
{
    if (editMode()) {
        m_designToggle->setChecked(false);
        endEditMode();
    }
    m_designToggle->setEnabled(false);
}

void QuickButtonBar::setEditToggleEnabled(bool enabled)
{
    m_designToggle->setEnabled(enabled);
}

// Asks about an edit still open when the window closes. With Cancel nothing is written, and the
// database keeps the bar it had.
void QuickButtonBar::mainWindowClosing()
{
    if (!editMode())
        return;
    const int answer = qiv::ui::messageBox(m_toolBar, QStringLiteral("quickbar.saveOnClose"),
                                           QStringLiteral("对工具条的修改没有保存！\r\n\r\n按OK保存，按Cancel放弃保存。"),
                                           QStringLiteral("警告"), qiv::ui::Buttons::OkCancel, qiv::ui::Icon::Warning);
    if (answer == qiv::ui::IDOK)
        SaveQuickButtons(true);
}

// Makes a button for the node chosen in the list. Nothing happens in embedded mode, outside edit
// mode, for an administrator, or when the host offers no selection. The new button is stored only
// when the edit ends.
void QuickButtonBar::CustomItem47Click()
{
    if ((m_host.embeddedMode && m_host.embeddedMode()) || !editMode() || appUser().IsAdmin || !m_host.selectedListItem)
        return;
    const std::optional<ListChoice> item = m_host.selectedListItem();
    if (!item || item->kind == 0)
        return;
    // Worked out before the button is made: the new button is a child of the bar at once, and
    // nextFreeLeft would count its default size too.
    const int left = nextFreeLeft();
    auto *button = new TSeSkinSpeedButton(m_toolBar);
    const QString caption = shortCaption(item->caption);
    // Two characters and the picture need their room in the program's font.
    const int width = std::max(ButtonWidth, button->fontMetrics().horizontalAdvance(caption) + 16 + 14);
    // A caption 20 pixels wide needs 20 + 16 + 14 = 50, so the button keeps the usual 55; one of
    // 30 pixels makes it 60 wide.
    button->setGeometry(left, ButtonTop, width, ButtonHeight);
    button->setAutoRaise(true);
    button->SetShowHint(true);
    // The hint keeps the full caption, since the text on the button may be cut. QuickButtonClick
    // also hands the hint to the host when it opens the node.
    button->SetHint(item->caption);
    button->SetLayout(TSeSkinSpeedButton::blGlyphLeft);
    button->setText(caption);
    // The tag is the button's only link to its node; QuickButtonClick refuses a value of zero or
    // less.
    qiv::vcl::setComponentTag(button, item->nodeId);
    // The place on the bar picks the picture: at x = 110 the whole-number division gives 2, less 1
    // is picture 1.
    button->Glyph()->setImage(m_defaultIco->image(button->x() / 40 - 1));
    adopt(button);
    button->show();
}

// Enables the menu items by the control under the pointer, while their handlers work on
// m_selected. The two agree because the press before the menu has already selected that button
// through ToolBarMouseDown.
void QuickButtonBar::ToolBarPopupPopup(QPoint pos)
{
    QWidget *control = controlAt(pos);
    const bool isButton = qobject_cast<TSeSkinSpeedButton *>(control) && control != m_designToggle && control != m_modeButton;
    m_editIco->setEnabled(isButton);
    m_editHint->setEnabled(isButton);
    m_delBtn->setEnabled(isButton);
    if (!isButton)
        m_delDivider->setEnabled(qobject_cast<TKsSpeedDivider *>(control) != nullptr);
    m_addDivider->setEnabled(true);
}

void QuickButtonBar::miEditIcoClick(const QString &pictureFile)
{
    if (!m_selected)
        return;
    QString file = pictureFile;
    // A caller that passes a file skips the dialog. An empty name after it means that nothing was
    // chosen, and the picture stays.
    if (file.isEmpty())
        file = qiv::ui::chooseFileToRead(m_toolBar, QString(), QString(), QStringLiteral("Bitmaps (*.bmp)"));
    if (file.isEmpty())
        return;
    if (!m_selected->Glyph()->LoadFromFile(file))
        qiv::ui::messageBox(m_toolBar, QStringLiteral("quickbar.badPicture"), QStringLiteral("无法读取图片文件 %1").arg(file),
                            QStringLiteral("快捷按钮"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
}

void QuickButtonBar::miEditHintClick()
{
    if (!m_selected)
        return;
    QString hint = m_selected->Hint();
    if (InputPathQuery(QStringLiteral("输入对话框"), QStringLiteral("请为快捷按钮设置一个提示："), hint, appLook().AppSkinEngine, false))
        m_selected->SetHint(hint);
    m_selected->SetShowHint(true);
    // The mask lies over the selected button and receives the pointer in its place, so it has to
    // show the new hint too.
    if (m_mask)
        m_mask->setToolTip(m_selected->toolTip());
}

void QuickButtonBar::miEditCaptionClick()
{
    if (!m_selected)
        return;
    QString caption = m_selected->text();
    if (InputPathQuery(QStringLiteral("输入对话框"), QStringLiteral("请为快捷按钮设置一个标题："), caption, appLook().AppSkinEngine, false))
        m_selected->setText(caption);
}

void QuickButtonBar::miDelBtnClick()
{
    if (!m_selected)
        return;
    if (qiv::ui::messageBox(m_toolBar, QStringLiteral("quickbar.confirmDelete"), QStringLiteral("你确定要删除快捷按钮吗？"),
                            QStringLiteral("请求确认"), qiv::ui::Buttons::YesNo, qiv::ui::Icon::Question)
        != qiv::ui::IDYES)
        return;
    // The mask and markers are hidden before the button goes, or they would stay around an empty
    // place. The later pack closes the gap, as the deleted button is no longer a child of the bar.
    hideMarkers();
    delete m_selected.data();
    m_selected = nullptr;
    pack();
}

void QuickButtonBar::addDividerClick()
{
    // Taken before the divider exists, for the same reason as with a new button.
    const int left = nextFreeLeft();
    auto *divider = new TMyDivider(m_toolBar);
    divider->setGeometry(left, ButtonTop, ButtonWidth, ButtonHeight);
    divider->SetTransparent(false);
    adopt(divider);
    divider->show();
}

void QuickButtonBar::hideMarkers()
{
    for (const QPointer<QWidget> &marker : std::as_const(m_markers)) {
        if (marker)
            marker->hide();
    }
    if (m_mask)
        m_mask->hide();
}

// Moves the mask and the markers to the given button, which must not be null. Outside edit mode
// there are no markers or mask, and only the selection would change.
void QuickButtonBar::select(TSeSkinSpeedButton *button)
{
    hideMarkers();
    m_selected = button;
    if (m_mask) {
        m_mask->cover(button);
        m_mask->show();
        m_mask->raise();
        // The focus is asked for only when the mask is really on screen, which it is not while the
        // bar or its window is hidden.
        if (m_mask->isVisible())
            m_mask->setFocus();
    }
    const QRect r = button->geometry();
    const int cx = r.x() + r.width() / 2;
    const int cy = r.y() + r.height() / 2;
    // Corners and edge middles, row by row from the top left. A button at (55, 2) sized 55 by 25
    // has its middle at (82, 14), so marker 1 is centred on (82, 2), with its own corner at (79,
    // -1).
    const QPoint points[8] = {{r.x(), r.y()},      {cx, r.y()},      {r.x() + r.width(), r.y()},
                              {r.x(), cy},         {r.x() + r.width(), cy},
                              {r.x(), r.y() + r.height()}, {cx, r.y() + r.height()}, {r.x() + r.width(), r.y() + r.height()}};
    for (int i = 0; i < m_markers.size() && i < 8; ++i) {
        QWidget *marker = m_markers[i];
        if (!marker)
            continue;
        marker->setParent(button->parentWidget());
        marker->move(points[i] - QPoint(MarkerSize / 2, MarkerSize / 2));
        // Show follows setParent because a widget that gets a new parent is hidden. Raising comes
        // after the mask was raised, so the markers lie above it.
        marker->show();
        marker->raise();
    }
}

void QuickButtonBar::ToolBarMouseDown(QPoint pos)
{
    if (!editMode())
        return;
    auto *button = qobject_cast<TSeSkinSpeedButton *>(controlAt(pos));
    // A press on an empty place, a divider or a fixed button keeps the present selection. A press
    // on the selected button changes nothing either.
    if (!button || button == m_selected || button == m_designToggle || button == m_modeButton)
        return;
    select(button);
}

// Opens the button's node. The checks run in order: a valid node number, the user's access, and
// then the way to open it. In edit mode a click only selects, so it ends here.
void QuickButtonBar::QuickButtonClick(TSeSkinSpeedButton *button)
{
    if (editMode() || !button)
        return;
    const int nodeId = qiv::vcl::componentTag(button);
    if (nodeId <= 0) {
        qiv::ui::messageBox(m_toolBar, QStringLiteral("quickbar.invalidButton"),
                            QStringLiteral("无效的快捷按钮（没有找到数据信息）！\r\n\r\n请删除重建。"), QStringLiteral("错误"),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
        return;
    }
    // A node hidden from the person since the button was made opens on no road; the button says
    // why rather than doing nothing.
    if (qiv::core::nodeAccess(nodeId) == qiv::core::NodeAccess::Hidden) {
        qiv::ui::messageBox(m_toolBar, QStringLiteral("quickbar.nodeHidden"),
                            QStringLiteral("您没有打开这个快捷按钮所指节点的权限。\r\n\r\n请向管理员申请权限，或删除这个按钮。"),
                            QStringLiteral("提示"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        return;
    }
    if (m_host.embeddedMode && m_host.embeddedMode()) {
        if (m_host.showNodeEmbedded)
            m_host.showNodeEmbedded(nodeId);
        // Embedded mode never falls through to the modal window, even when the host gave no
        // function to show the node.
        return;
    }
    if (m_host.runNodeModal)
        m_host.runNodeModal(nodeId, button->Hint());
}

// Receives the events of the bar, the adopted controls and the mask, and turns positions into bar
// coordinates, which controlAt needs. A press on the mask therefore finds the button beneath it.
bool QuickButtonBar::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !m_toolBar)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = widget == m_toolBar ? mouse->position().toPoint() : widget->mapTo(m_toolBar, mouse->position().toPoint());
        // Any mouse button selects, so a right click has chosen its button before the menu opens.
        // The press is not consumed, and the control still handles it as usual.
        ToolBarMouseDown(pos);
    } else if (event->type() == QEvent::ContextMenu && editMode()) {
        const auto *menu = static_cast<QContextMenuEvent *>(event);
        const QPoint pos = widget == m_toolBar ? menu->pos() : widget->mapTo(m_toolBar, menu->pos());
        ToolBarPopupPopup(pos);
        m_popup->popup(menu->globalPos());
        // Consumed, so that no other context menu opens as well. Outside edit mode the event goes
        // on to the widget.
        return true;
    }
    return false;
}

} // namespace qiv::shell
