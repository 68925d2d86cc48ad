#pragma once

#include "platform/data/TField.h"
#include "platform/data/TFieldDataLink.h"

#include <QtCore/QObject>

#include <functional>

class QPlainTextEdit;

namespace qiv::controls {

// What a data-aware memo does with its field: shows the field's text when the record changes
// (while AutoDisplay is off, the field's label in brackets until LoadMemo, a double-click or a key
// loads it), marks the user's typing as a change of the record, and writes the text back before
// the record is posted. A memo that was not loaded writes nothing, so its field keeps its text.
class MemoFieldText : public QObject
{
public:
    // show puts the field's text into the memo, store writes the memo's text into the field.
    MemoFieldText(QPlainTextEdit *memo, std::function<void(TField *)> show, std::function<void(TField *)> store);
    ~MemoFieldText() override;

    TFieldDataLink &link() { return m_link; }
    const TFieldDataLink &link() const { return m_link; }
    bool autoDisplay() const { return m_autoDisplay; }
    void setAutoDisplay(bool value);
    bool loaded() const { return m_loaded; }
    void loadMemo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dataChange();
    void showStart();
    void textChanged();

    QPlainTextEdit *m_memo;
    std::function<void(TField *)> m_show;
    std::function<void(TField *)> m_store;
    TFieldDataLink m_link;
    bool m_autoDisplay = true;
    bool m_loaded = false;
    bool m_settingText = false;
    bool m_starting = false;
    // The text as the memo last showed it or the user left it.
    QString m_shownText;
};

} // namespace qiv::controls

// The members a memo bound through a MemoFieldText named m_text offers, written in its class body;
// the class provides SetReadOnly.
#define QIV_MEMO_FIELD_TEXT_MEMBERS                                                                  \
    TDataSource *DataSource() const { return m_text.link().DataSource(); }                           \
    void SetDataSource(TDataSource *value) { m_text.link().SetDataSource(value); }                   \
    QString DataField() const { return m_text.link().FieldName(); }                                  \
    void SetDataField(const QString &value) { m_text.link().SetFieldName(value); }                   \
    bool ReadOnly() const { return m_text.link().ReadOnly(); }                                       \
    TField *Field() const { return m_text.link().Field(); }                                          \
    bool AutoDisplay() const { return m_text.autoDisplay(); }                                        \
    void SetAutoDisplay(bool value) { m_text.setAutoDisplay(value); }                                \
    virtual void LoadMemo() { m_text.loadMemo(); }
