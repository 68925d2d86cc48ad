// The free check's fixture: read by scripts/free-check.py --self-test, never compiled.

#include "platform/text/ObjectHold.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

class TPage : public QWidget
{
public:
    void close();
};

// A script reaches it through a class of its own kind.
class TNotePage : public TPage
{
};

// No Qt class below it: a value, not an object a script holds.
class TValue
{
};

class Helper : public QObject
{
};

class Pages : public QObject
{
public:
    ~Pages() override;
    void Clear();
    void Delete(int index);
    void Drop(TNotePage *page);
    void DropLater();
    void Reset();
    void Values();
    void Through(TPage *page);
    void Allowed(TPage *page);
    void Children(QWidget *w);
    void Words();

private:
    QList<TPage *> m_items;
    std::vector<std::unique_ptr<TPage>> m_owned;
    QPointer<TPage> m_shown;
};

// A destructor frees what its object owns: the object went through the one free.
Pages::~Pages() { qDeleteAll(m_items); }

void Pages::Clear()
{
    qDeleteAll(m_items); // 应报
    m_items.clear();
}

void Pages::Delete(int index)
{
    delete m_items.takeAt(index); // 应报
}

void Pages::Drop(TNotePage *page)
{
    delete page; // 应报
}

void Pages::DropLater()
{
    m_shown->deleteLater(); // 应报
}

void Pages::Reset()
{
    m_owned.clear(); // 应报
}

void Pages::Values()
{
    TValue *value = new TValue;
    delete value;
    Helper *helper = new Helper;
    delete helper;
}

void Pages::Through(TPage *page) { qiv::text::ObjectHold::free(page); }

// In the fixture's allowed list.
void Pages::Allowed(TPage *page) { delete page; }

void Pages::Children(QWidget *w)
{
    qDeleteAll(w->findChildren<TPage *>()); // 应报
}

void Pages::Words()
{
    QStringList deleted;
    deleted.clear();
}

void TPage::close()
{
    deleteLater(); // 应报
}
