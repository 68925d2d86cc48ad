/*
 * Runs designer commands, chosen by index, on a page control that it watches but does not own. The
 * index is checked before the control, so a bad index raises EListError even when there is no
 * control.
 */
#include "platform/widgets/std/TPageControlesEditor.h"

#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/widgets/std/TPageControles.h"
#include "platform/vcl/EListError.h"

namespace {
// The order must match the cases in ExecuteVerb, and the number of texts GetVerbCount.
const char *const kVerbs[] = {"New page", "delete page", "next page", "prev page"};
} // namespace

TPageControlesEditor::TPageControlesEditor(QObject *parent) : QObject(parent) {}

TPageControlesEditor::TPageControlesEditor(TPageControles *pages, QObject *parent) : QObject(parent), m_pages(pages) {}

TPageControlesEditor::~TPageControlesEditor() = default;

TPageControles *TPageControlesEditor::pageControl() const { return m_pages; }

QString TPageControlesEditor::GetVerb(int Index) const
{
    if (Index < 0 || Index >= GetVerbCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return QString::fromLatin1(kVerbs[Index]);
}

void TPageControlesEditor::ExecuteVerb(int Index)
{
    // Called only for its range check.
    GetVerb(Index);
    if (!m_pages)
        throw EInvalidOperation(QStringLiteral("The editor has no page control"));
    switch (Index) {
    case 0: {
        auto *sheet = new TTabSheetes;
        sheet->SetCaption(QStringLiteral("tbSheetes%1").arg(m_pages->count() + 1));
        // Added before activate, which needs the sheet's page control.
        m_pages->addSheet(sheet);
        sheet->activate();
        break;
    }
    case 1:
        if (QWidget *page = m_pages->currentWidget())
            delete page;
        break;
    case 2:
        if (m_pages->count() > 0)
            m_pages->setCurrentIndex((m_pages->currentIndex() + 1) % m_pages->count());
        break;
    default:
        if (m_pages->count() > 0)
            m_pages->setCurrentIndex((m_pages->currentIndex() + m_pages->count() - 1) % m_pages->count());
        break;
    }
}
