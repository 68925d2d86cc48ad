#pragma once

#include "platform/report/ReportLayout.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGraphicsScene;
class QGraphicsView;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QStackedWidget;
class QUndoStack;
class TReportDlgForm;

namespace qiv::designtools {

class ReportCanvas;

// The report designer over a report form's layout: bands and objects on the first page, placed,
// moved and sized with the mouse, edited in the property panel, fields dragged in from the
// dataset's list (or added by double-click), every change undoable, saved to and loaded from
// layout files in the report folder. The form's file name follows what is saved or loaded.
class ReportDesigner : public QDialog
{
    Q_OBJECT

public:
    ReportDesigner(TReportDlgForm *form, const QString &folder, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    const qiv::report::ReportLayout &layout() const;
    // Replaces the layout as one undoable change.
    void changeLayout(const qiv::report::ReportLayout &layout, const QString &what);
    QUndoStack *undoStack() const { return m_undo; }
    ReportCanvas *canvas() const { return m_canvas; }
    QListWidget *fieldList() const { return m_fields; }

    // What is selected: an object or a band of the first page by index, or nothing (-1).
    int selectedObject() const { return m_object; }
    int selectedBand() const { return m_band; }
    void select(int object, int band);

    void addBand(qiv::report::BandType type);
    void addObject(qiv::report::ObjectKind kind, const QPointF &at, const QString &text = QString());
    void deleteSelected();
    // false after telling the user why.
    bool saveTo(const QString &fileName);
    bool loadFrom(const QString &fileName);
    void saveClicked();
    void saveAsClicked();
    void openClicked();
    void previewClicked();

    // Applies the layout without recording it (undo and redo call it).
    void applyLayout(const qiv::report::ReportLayout &layout);

private:
    void buildPanel();
    void refreshPanel();
    void panelEdited();
    void updateTitle();

    QPointer<TReportDlgForm> m_form;
    QString m_folder;
    QUndoStack *m_undo = nullptr;
    ReportCanvas *m_canvas = nullptr;
    QListWidget *m_fields = nullptr;
    int m_object = -1;
    int m_band = -1;
    bool m_refreshing = false;

    QStackedWidget *m_panel = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QDoubleSpinBox *m_left = nullptr, *m_top = nullptr, *m_width = nullptr, *m_height = nullptr;
    QFontComboBox *m_font = nullptr;
    QSpinBox *m_size = nullptr;
    QCheckBox *m_bold = nullptr, *m_frame = nullptr, *m_wrap = nullptr;
    QComboBox *m_align = nullptr;
    QComboBox *m_bandType = nullptr, *m_bandDataSet = nullptr;
    QDoubleSpinBox *m_bandTop = nullptr, *m_bandHeight = nullptr;
    QLineEdit *m_bandCondition = nullptr;
};

} // namespace qiv::designtools
