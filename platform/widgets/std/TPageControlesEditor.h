#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

class TPageControles;

// The page control's component editor for a form designer: four verbs, "New page" (captioned
// "tbSheetes" and the page count), "delete page" (the current one), "next page" and "prev page".
// An editor without a page control lists its verbs and raises EInvalidOperation on running one.
class TPageControlesEditor : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TPageControlesEditor(QObject *parent = nullptr);
    explicit TPageControlesEditor(TPageControles *pages, QObject *parent = nullptr);
    ~TPageControlesEditor() override;

    TPageControles *pageControl() const;

    int GetVerbCount() const { return 4; }
    // The verb's text; an index outside 0..3 raises EListError.
    QString GetVerb(int Index) const;
    void ExecuteVerb(int Index);

private:
    QPointer<TPageControles> m_pages;
};
