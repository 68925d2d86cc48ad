#pragma once

#include "platform/report/ReportLayout.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QFormLayout;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QUndoStack;
class TReportDlgForm;

namespace qiv::designtools {

class ReportCanvas;

// The report designer over a report form's layout: every page of it, chosen by its tab, added and
// removed; bands and objects placed, moved and sized with the mouse, edited in the property panel,
// fields dragged in from the dataset's list (or added by double-click), every change undoable,
// saved to and loaded from layout files in the report folder. The form's file name follows what is
// saved or loaded. Closing a layout that is changed or was never saved asks whether to save it.
class ReportDesigner : public QDialog
{
    Q_OBJECT

public:
    ReportDesigner(TReportDlgForm *form, const QString &folder, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    const qiv::report::ReportLayout &layout() const;
    // The page being edited, by index, and the page itself.
    int currentPage() const { return m_page; }
    const qiv::report::ReportPage &page() const;
    void setCurrentPage(int page);
    QTabBar *pageTabs() const { return m_pageTabs; }
    // Replaces the layout as one undoable change on the current page.
    void changeLayout(const qiv::report::ReportLayout &layout, const QString &what);
    QUndoStack *undoStack() const { return m_undo; }
    ReportCanvas *canvas() const { return m_canvas; }
    QListWidget *fieldList() const { return m_fields; }

    // What is selected: an object or a band of the current page by index, or nothing (-1).
    int selectedObject() const { return m_object; }
    int selectedBand() const { return m_band; }
    void select(int object, int band);

    void addBand(qiv::report::BandType type);
    // An object goes into the band at the point (only what is in a band prints): kept within the
    // band's height; a point in no band is refused with a word to the user.
    // At a point of the page, or (none) in the selected band or the selected object's band, clear
    // of the objects there (under them, the band grown, where the band is full across the paper).
    void addObject(qiv::report::ObjectKind kind, std::optional<QPointF> at, const QString &text = QString());
    // Tells the user why an object cannot be put or moved where it was: outside every band.
    void refuseOutsideBands();
    void deleteSelected();
    // A new page after the current one, on the same paper; the current page goes, unless it is
    // the only one.
    void addPage();
    void removePage();
    // false after telling the user why. The layout's own file is saved only over the version
    // loaded or last saved here: when another program saved or removed it meanwhile, the user is
    // asked (DesignStore::askChanged) and the answer followed: 重新载入 loads the other's layout
    // (false), 覆盖 saves this one, 取消 saves nothing (false).
    bool saveTo(const QString &fileName);
    bool loadFrom(const QString &fileName);
    // Whether the layout holds work no file has: changed since it was loaded or saved, or never
    // saved at all.
    bool isModified() const;
    // true when saved; false when cancelled or failed (the user was told).
    bool saveClicked();
    bool saveAsClicked();
    void openClicked();
    void previewClicked();

    // Applies the layout without recording it and shows the page (undo and redo call it).
    void applyLayout(const qiv::report::ReportLayout &layout, int page);

    // Closing (and opening another layout) asks first while the layout is modified; it stays open
    // when the user cancels or the save fails.
    void done(int result) override;

private:
    // Tells, in one box, which rich texts of a layout just read show as their plain text.
    void sayWhatShowsAsPlainText(const qiv::report::ReportLayout &loaded);
    // Asks whether to save a modified layout and saves it when told to; false: keep this one.
    bool maySaveChanges();
    void refreshPageTabs();
    // Where an object of the size goes in the page when no point is given (see addObject); a band
    // too full for it grows, moving the bands below.
    QPointF placeIn(qiv::report::ReportPage &page, qiv::report::ObjectKind kind, const QSizeF &size) const;
    void buildPanel();
    void refreshPanel();
    void panelEdited();
    void updateTitle();

    QPointer<TReportDlgForm> m_form;
    QString m_folder;
    QUndoStack *m_undo = nullptr;
    ReportCanvas *m_canvas = nullptr;
    QListWidget *m_fields = nullptr;
    QTabBar *m_pageTabs = nullptr;
    int m_page = 0;
    int m_object = -1;
    int m_band = -1;
    bool m_refreshing = false;

    QStackedWidget *m_panel = nullptr;
    QFormLayout *m_objectForm = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_richEdit = nullptr;
    QLabel *m_richNotice = nullptr;
    QComboBox *m_shape = nullptr, *m_barcode = nullptr, *m_chartType = nullptr, *m_fill = nullptr;
    QComboBox *m_objectDataSet = nullptr, *m_rowField = nullptr, *m_columnField = nullptr, *m_valueField = nullptr;
    QDoubleSpinBox *m_left = nullptr, *m_top = nullptr, *m_width = nullptr, *m_height = nullptr;
    QFontComboBox *m_font = nullptr;
    QString m_shownFont;
    QSpinBox *m_size = nullptr;
    QCheckBox *m_bold = nullptr, *m_frame = nullptr, *m_wrap = nullptr;
    QComboBox *m_align = nullptr;
    QComboBox *m_bandType = nullptr, *m_bandDataSet = nullptr;
    QDoubleSpinBox *m_bandTop = nullptr, *m_bandHeight = nullptr;
    QLineEdit *m_bandCondition = nullptr;
};

} // namespace qiv::designtools
