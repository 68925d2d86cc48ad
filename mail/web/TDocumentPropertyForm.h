#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

class HtmlEditView;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TColorComboBox;

// The page property dialog "文档属性": the page's five colours and its background picture, written
// into the document by "应用(&A)" and "确定(&O)". A colour left at "默认" gives the colour its "默认"
// entry names (white background, black text, blue, purple and red links). The title and the
// default fonts are shown but not applied.
class TDocumentPropertyForm : public QDialog
{
    Q_OBJECT

public:
    TDocumentPropertyForm(QWidget *parent, HtmlEditView *document);

    QLineEdit *edtTitle;
    TColorComboBox *ccbBG;
    TColorComboBox *ccbText;
    TColorComboBox *ccbLink;
    TColorComboBox *ccbLinked;
    TColorComboBox *ccbLinking;
    QCheckBox *cbUseBGPicture;
    QLineEdit *edtBGPicture;
    QToolButton *sbBGPicture;
    QComboBox *cbCharset;
    QComboBox *cbPropFont;
    QComboBox *cbFixedFont;
    QComboBox *cbPropSize;
    QComboBox *cbFixedSize;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnApply;

    void apply();

private:
    void choosePicture();

    QPointer<HtmlEditView> m_document;
};

// Shows the page property dialog over the document (nothing without one); always false.
bool ShowDocumentProperty(QWidget *parent, HtmlEditView *document);
