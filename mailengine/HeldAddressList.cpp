/*
 * Keeps an address field as one string and parses it only on demand. parseImpl() stores the text
 * after AddressFieldText has rewritten it, forEachMailbox() runs VMime's address parser over it
 * afresh at each call, and generateImpl() writes the same string back. An empty string hands
 * generation over to the base class's own list.
 */
#include "mailengine/HeldAddressList.h"

#include "mailengine/AddressFieldText.h"
#include "mailengine/ParseDepthGuard.h"

#include <vmime/mailboxGroup.hpp>
#include <vmime/parsingContext.hpp>

namespace qiv::mail::engine {

void HeldAddressList::forEachMailbox(const std::function<void(const vmime::mailbox &)> &visit) const
{
    const vmime::parsingContext ctx;
    for (size_t at = 0; at < m_text.size();) {
        // parseNext() moves at to where the next address begins; the place before the call is kept
        // to prove that the loop advances.
        const size_t before = at;
        const std::shared_ptr<vmime::address> address =
            vmime::address::parseNext(ctx, m_text, at, m_text.size(), &at, nullptr);
        if (address) {
            if (address->isGroup()) {
                const auto &group = static_cast<const vmime::mailboxGroup &>(*address);
                for (size_t i = 0; i < group.getMailboxCount(); ++i)
                    visit(*group.getMailboxAt(i));
            } else {
                // The reference is good only during the call: the address goes when this turn of
                // the loop ends, so visit must copy what it keeps.
                visit(static_cast<const vmime::mailbox &>(*address));
            }
        }
        // VMime always moves on; should it not, the rest is no address.
        if (at <= before)
            break;
    }
}

std::shared_ptr<vmime::component> HeldAddressList::clone() const
{
    return std::make_shared<HeldAddressList>(*this);
}

void HeldAddressList::copyFrom(const vmime::component &other)
{
    if (const auto *held = dynamic_cast<const HeldAddressList *>(&other))
        m_text = held->m_text;
    else
        vmime::addressList::copyFrom(other);
}

void HeldAddressList::parseImpl(const vmime::parsingContext &, const vmime::string &buffer, size_t position,
                                size_t end, size_t *newPosition)
{
    if (end > buffer.size())
        end = buffer.size();
    // substr() throws for a position past the buffer's end, so an empty or reversed range becomes
    // empty text instead.
    m_text = AddressFieldText::readable(position < end ? std::string_view(buffer).substr(position, end - position)
                                                       : std::string_view());
    ParseDepthGuard::addressFieldRead(m_text);
    // The bounds are places in buffer, not in m_text, whose length may differ after the rewriting.
    setParsedBounds(position, end);
    if (newPosition)
        *newPosition = end;
}

void HeldAddressList::generateImpl(const vmime::generationContext &ctx, vmime::utility::outputStream &os,
                                   size_t curLinePos, size_t *newLinePos) const
{
    if (m_text.empty()) {
        vmime::addressList::generateImpl(ctx, os, curLinePos, newLinePos);
        return;
    }
    os.write(m_text.data(), m_text.size());
    if (newLinePos) {
        // The column is what follows the last line feed: "a@x,\r\n b@y" has 10 characters and its
        // line feed at 5, so 10 - 5 - 1 = 4.
        const size_t lastBreak = m_text.rfind('\n');
        *newLinePos = lastBreak == std::string::npos ? curLinePos + m_text.size() : m_text.size() - lastBreak - 1;
    }
}

} // namespace qiv::mail::engine
