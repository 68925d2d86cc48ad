#include "platform/widgets/vcl/TDialogs.h"

#include "platform/ui/FileChooser.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/QtWork.h"
#include "platform/widgets/vcl/ControlParent.h"
#include "platform/widgets/vcl/TFont.h"
#include "platform/widgets/vcl/VclColor.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSortFilterProxyModel>
#include <QtGui/QFileSystemModel>
#include <QtGui/QFontDatabase>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>

namespace {

// A file dialog that asks the script before it closes with a choice.
class CheckedFileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;
    std::function<bool(const QStringList &files)> canClose;

protected:
    void accept() override
    {
        if (!canClose || canClose(selectedFiles()))
            QFileDialog::accept();
    }
};

// A dialog made on the heap over the owner window and freed as the scope ends, unless the window
// took it along: a handler or a timer may free the window while the dialog runs, and a dialog on
// the stack would then be freed twice.
template <class D>
class WindowDialog
{
public:
    template <class... A>
    explicit WindowDialog(A &&...args) : m_dialog(new D(std::forward<A>(args)...))
    {
    }
    ~WindowDialog() { delete m_dialog.data(); }
    WindowDialog(const WindowDialog &) = delete;
    WindowDialog &operator=(const WindowDialog &) = delete;
    D *operator->() const { return m_dialog.data(); }
    D &operator*() const { return *m_dialog; }
    D *get() const { return m_dialog.data(); }

private:
    QPointer<D> m_dialog;
};

// The files a dialog lists, each as OnIncludeItem decides.
class IncludeItemFilter : public QSortFilterProxyModel
{
public:
    IncludeItemFilter(TOpenDialog *owner, QObject *parent) : QSortFilterProxyModel(parent), m_owner(owner) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!files || !m_owner || !m_owner->OnIncludeItem)
            return true;
        const QModelIndex index = files->index(row, 0, parent);
        if (files->isDir(index))
            return true;
        bool include = true;
        // The proxy is in the middle of its mapping: a loop the handler started would let the file
        // system model insert rows under it. A handler that fails decides nothing: the file stays
        // listed, and the failure is told once the filtering is over.
        const qiv::ui::QtWork filtering("文件列表正在筛选");
        if (!qiv::ui::guarded(nullptr, [&] { m_owner->OnIncludeItem(m_owner, files->filePath(index), include); }))
            include = true;
        return include;
    }

private:
    QPointer<TOpenDialog> m_owner;
};

} // namespace

QWidget *TCommonDialog::ownerWindow()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

bool TCommonDialog::run(QDialog &dialog)
{
    if (m_running)
        return false;
    // Not inside a window's paint or Qt's work: the dialog's event loop would change what they hold.
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    m_running = true;
    m_cancelled = false;
    const QPointer<TCommonDialog> self(this);
    if (OnShow)
        OnShow(this);
    bool accepted = false;
    if (self && !m_cancelled) {
        m_dialog = &dialog;
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!self)
        return false;
    m_dialog = nullptr;
    m_running = false;
    if (OnClose)
        OnClose(this);
    return accepted && !m_cancelled;
}

qint64 TCommonDialog::Handle() const
{
    const auto *w = qobject_cast<const QWidget *>(m_dialog.data());
    return w ? qint64(w->winId()) : 0;
}

void TCommonDialog::CancelExecute()
{
    if (!m_running)
        return;
    m_cancelled = true;
    if (auto *dialog = qobject_cast<QDialog *>(m_dialog.data()))
        dialog->reject();
}

// ---- TOpenDialog

TOpenDialog::TOpenDialog(QObject *AOwner) : TCommonDialog(AOwner) {}

QStringList TOpenDialog::nameFilters() const
{
    QStringList filters;
    const QStringList parts = m_filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts.at(i), patterns);
    }
    return filters;
}

bool TOpenDialog::Execute()
{
    WindowDialog<CheckedFileDialog> dialog(ownerWindow(), m_title.isEmpty() ? defaultTitle() : m_title);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(saving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (saving())
        dialog->setFileMode(QFileDialog::AnyFile);
    else
        dialog->setFileMode((m_options & ofAllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !(m_options & ofOverwritePrompt));
    if (!saving())
        qiv::ui::makeReadOnlyChooser(*dialog);
    const QStringList filters = nameFilters();
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        dialog->selectNameFilter(filters.value(std::max(0, m_filterIndex - 1), filters.first()));
    }
    if (!m_defaultExt.isEmpty())
        dialog->setDefaultSuffix(m_defaultExt);
    const QFileInfo current(m_fileName);
    if (!m_initialDir.isEmpty())
        dialog->setDirectory(m_initialDir);
    else if (!m_fileName.isEmpty() && current.dir().exists())
        dialog->setDirectory(current.absolutePath());
    if (!m_fileName.isEmpty())
        dialog->selectFile(current.fileName());
    dialog->setHistory(m_history);
    if (OnIncludeItem)
        dialog->setProxyModel(new IncludeItemFilter(this, dialog.get()));
    // The dialog's own code calls these from inside its keys, clicks and views, which an error
    // must not leave through: a handler's error ends its handler, the dialog goes on.
    QFileDialog *shown = dialog.get();
    connect(shown, &QFileDialog::directoryEntered, this, [this, shown] {
        if (OnFolderChange)
            qiv::ui::guarded(shown, [this] { OnFolderChange(this); });
    });
    connect(shown, &QFileDialog::currentChanged, this, [this, shown] {
        if (OnSelectionChange)
            qiv::ui::guarded(shown, [this] { OnSelectionChange(this); });
    });
    connect(shown, &QFileDialog::filterSelected, this, [this, shown, filters](const QString &filter) {
        m_filterIndex = int(filters.indexOf(filter)) + 1;
        if (OnTypeChange)
            qiv::ui::guarded(shown, [this] { OnTypeChange(this); });
    });
    dialog->canClose = [this, shown](const QStringList &files) {
        if (!OnCanClose)
            return true;
        const QStringList before = m_files;
        m_files = files;
        m_fileName = files.value(0);
        bool canClose = true;
        // A handler that fails lets nothing close.
        if (!qiv::ui::guarded(shown, [&] { OnCanClose(this, canClose); }))
            canClose = false;
        if (!canClose)
            m_files = before;
        return canClose;
    };
    if (!run(*dialog) || !dialog.get())
        return false;
    m_files = dialog->selectedFiles();
    m_fileName = m_files.value(0);
    if (!filters.isEmpty())
        m_filterIndex = int(filters.indexOf(dialog->selectedNameFilter())) + 1;
    return true;
}

TOpenPictureDialog::TOpenPictureDialog(QObject *AOwner) : TOpenDialog(AOwner)
{
    SetFilter(QStringLiteral("所有图片|*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.ico|位图|*.bmp|JPEG 图片|*.jpg;*.jpeg|"
                             "PNG 图片|*.png|图标|*.ico"));
}

// ---- TColorDialog

bool TColorDialog::Execute()
{
    WindowDialog<QColorDialog> dialog(qiv::controls::colorFromTColor(m_color), ownerWindow());
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setWindowTitle(QStringLiteral("颜色"));
    if (!run(*dialog) || !dialog.get())
        return false;
    m_color = qiv::controls::tColorFromColor(dialog->selectedColor());
    return true;
}

// ---- TFontDialog

namespace {

// The colours a font dialog offers, as the system's own font dialog names them.
struct NamedColor
{
    int value;
    const char16_t *name;
};
constexpr NamedColor kFontColors[] = {
    {0x000000, u"黑色"}, {0x000080, u"褐红色"}, {0x008000, u"绿色"}, {0x008080, u"橄榄色"},
    {0x800000, u"藏青色"}, {0x800080, u"紫色"}, {0x808000, u"深青色"}, {0x808080, u"灰色"},
    {0xC0C0C0, u"银色"}, {0x0000FF, u"红色"}, {0x00FF00, u"酸橙色"}, {0x00FFFF, u"黄色"},
    {0xFF0000, u"蓝色"}, {0xFF00FF, u"紫红色"}, {0xFFFF00, u"水绿色"}, {0xFFFFFF, u"白色"},
};

} // namespace

QComboBox *TFontDialog::addColorChoice(QFontDialog &dialog, int current)
{
    auto *combo = new QComboBox(&dialog);
    combo->setObjectName(QStringLiteral("fontColor"));
    const int side = combo->fontMetrics().height() - 2;
    auto swatch = [side](int value) {
        QPixmap p(side, side);
        p.fill(qiv::controls::colorFromTColor(value));
        return QIcon(p);
    };
    for (const NamedColor &c : kFontColors)
        combo->addItem(swatch(c.value), QString::fromUtf16(c.name), c.value);
    // A colour of the font's own that is not in the list is kept, not changed unasked.
    if (combo->findData(current) < 0)
        combo->addItem(swatch(current), QStringLiteral("自定义"), current);
    combo->setCurrentIndex(combo->findData(current));
    auto *label = new QLabel(QStringLiteral("颜色(&C):"), &dialog);
    label->setBuddy(combo);
    // Among the effects, under underline and strikeout.
    QLayout *effects = nullptr;
    for (QGroupBox *box : dialog.findChildren<QGroupBox *>())
        if (box->layout() && !effects && box->findChild<QCheckBox *>())
            effects = box->layout();
    if (effects) {
        effects->addWidget(label);
        effects->addWidget(combo);
    } else if (dialog.layout()) {
        dialog.layout()->addWidget(label);
        dialog.layout()->addWidget(combo);
    }
    return combo;
}

TFontDialog::TFontDialog(QObject *AOwner) : TCommonDialog(AOwner), m_font(new TFont(this)) {}

bool TFontDialog::Execute()
{
    QFont initial(m_font->Name(), m_font->Size());
    initial.setBold(m_font->Style() & TFont::fsBold);
    initial.setItalic(m_font->Style() & TFont::fsItalic);
    initial.setUnderline(m_font->Style() & TFont::fsUnderline);
    initial.setStrikeOut(m_font->Style() & TFont::fsStrikeOut);
    // The dialog finds a face by its style's name; without one it may show a family's first face
    // ("Condensed Italic") for a plain font, and OK would apply it. The plainest face of the
    // family with the font's boldness and slant is named.
    QString face;
    for (const QString &style : QFontDatabase::styles(initial.family()))
        if (QFontDatabase::bold(initial.family(), style) == initial.bold()
            && QFontDatabase::italic(initial.family(), style) == initial.italic() && (face.isEmpty() || style.size() < face.size()))
            face = style;
    if (!face.isEmpty())
        initial.setStyleName(face);
    WindowDialog<QFontDialog> dialog(initial, ownerWindow());
    dialog->setOption(QFontDialog::DontUseNativeDialog);
    dialog->setWindowTitle(QStringLiteral("字体"));
    QComboBox *colour = (m_options & fdEffects) ? addColorChoice(*dialog, m_font->Color()) : nullptr;
    // The dialog may show the font otherwise than it is (a family this machine lacks, one without
    // a bold face): what the user leaves as it was shown stays as the font has it.
    const QFont shown = dialog->currentFont();
    if (!run(*dialog) || !dialog.get())
        return false;
    if (colour)
        m_font->SetColor(colour->currentData().toInt());
    const QFont chosen = dialog->selectedFont();
    int size = chosen.pointSize() > 0 && chosen.pointSize() != shown.pointSize() ? chosen.pointSize() : m_font->Size();
    if (m_minFontSize > 0)
        size = std::max(size, m_minFontSize);
    if (m_maxFontSize > 0)
        size = std::min(size, m_maxFontSize);
    if (chosen.family() != shown.family())
        m_font->SetName(chosen.family());
    m_font->SetSize(size);
    const TFont::TFontStyles was = TFont::stylesOf(shown);
    const TFont::TFontStyles now = TFont::stylesOf(chosen);
    TFont::TFontStyles style = m_font->Style();
    for (const TFont::TFontStyle bit : {TFont::fsBold, TFont::fsItalic, TFont::fsUnderline, TFont::fsStrikeOut})
        if (was.testFlag(bit) != now.testFlag(bit))
            style.setFlag(bit, now.testFlag(bit));
    m_font->SetStyle(style);
    return true;
}
