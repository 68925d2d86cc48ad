#include "mailengine/ParseDepthGuard.h"

#include "mailengine/AddressFieldText.h"
#include "mailengine/HeldAddressList.h"

#include "platform/mail/EMailError.h"
#include "platform/mail/MailTransport.h"

#include <vmime/addressList.hpp>
#include <vmime/contentTypeField.hpp>
#include <vmime/headerFieldFactory.hpp>
#include <vmime/mailbox.hpp>
#include <vmime/mailboxList.hpp>
#include <vmime/mediaType.hpp>

#include <algorithm>

namespace qiv::mail::engine {

namespace {

thread_local ParseDepthGuard *t_guard = nullptr;

// The Content-Type field VMime creates for every part's header. VMime reads a part's header
// before its body and the parts of that body inside it, so the field of a part deeper down is read
// further down the stack than those of the parts around it, and parts side by side are read at
// the same depth.
class GuardedContentTypeField : public vmime::contentTypeField
{
public:
    GuardedContentTypeField() = default;

protected:
    void parseImpl(const vmime::parsingContext &ctx, const vmime::string &buffer, const size_t position,
                   const size_t end, size_t *newPosition) override
    {
        contentTypeField::parseImpl(ctx, buffer, position, end, newPosition);
        // Read as VMime's body reads it when it decides whether to descend.
        const bool multipart = getValue<vmime::mediaType>()->getType() == vmime::mediaTypes::MULTIPART;
        ParseDepthGuard::contentTypeRead(__builtin_frame_address(0), multipart);
    }
};

// The part of buffer an address field's value spans, as VMime is to read it (AddressFieldText).
std::string readableField(const vmime::string &buffer, size_t position, size_t end)
{
    if (end > buffer.size())
        end = buffer.size();
    return AddressFieldText::readable(position < end ? std::string_view(buffer).substr(position, end - position)
                                                     : std::string_view());
}

// An address field's list, read from its readable text, whose groups are counted first (both
// kinds of list VMime reads).
template <class List>
class GuardedList : public List
{
protected:
    void parseImpl(const vmime::parsingContext &ctx, const vmime::string &buffer, const size_t position,
                   const size_t end, size_t *newPosition) override
    {
        const std::string text = readableField(buffer, position, end);
        ParseDepthGuard::addressFieldRead(text);
        List::parseImpl(ctx, text, 0, text.size(), nullptr);
        if (newPosition)
            *newPosition = end;
    }
};
using GuardedMailboxList = GuardedList<vmime::mailboxList>;

// A one-address field (From, Sender, Reply-To), read from its readable text.
class ReadableMailbox : public vmime::mailbox
{
protected:
    void parseImpl(const vmime::parsingContext &ctx, const vmime::string &buffer, const size_t position,
                   const size_t end, size_t *newPosition) override
    {
        const std::string text = readableField(buffer, position, end);
        mailbox::parseImpl(ctx, text, 0, text.size(), nullptr);
        if (newPosition)
            *newPosition = end;
    }
};

// VMime's factory registers a name once and keeps its tables protected; a class derived from it
// may name them (a pointer to a member named through the derived class), and so replace what
// VMime registered for a name.
class GuardedFactory : public vmime::headerFieldFactory
{
public:
    static void install()
    {
        vmime::headerFieldFactory &factory = *getInstance();
        NameMap headerFieldFactory::*names = &GuardedFactory::m_nameMap;
        ValueMap headerFieldFactory::*values = &GuardedFactory::m_valueMap;
        (factory.*names)[vmime::utility::stringUtils::toLower(vmime::fields::CONTENT_TYPE)] =
            &registerer<vmime::headerField, GuardedContentTypeField>::creator;
        // The value keeps VMime's type check: a guarded list is still its list.
        const auto replaceValue = [&](const char *field, ValueInfo::ValueAllocFunc creator) {
            const auto at = (factory.*values).find(vmime::utility::stringUtils::toLower(field));
            if (at != (factory.*values).end())
                at->second.allocFunc = creator;
        };
        for (const char *field : {vmime::fields::TO, vmime::fields::CC, vmime::fields::BCC})
            replaceValue(field, &registerer<vmime::headerFieldValue, HeldAddressList>::creator);
        replaceValue(vmime::fields::DISPOSITION_NOTIFICATION_TO, &registerer<vmime::headerFieldValue, GuardedMailboxList>::creator);
        for (const char *field : {vmime::fields::FROM, vmime::fields::SENDER, vmime::fields::REPLY_TO, vmime::fields::DELIVERED_TO})
            replaceValue(field, &registerer<vmime::headerFieldValue, ReadableMailbox>::creator);
    }
};

} // namespace

void installParseGuards()
{
    GuardedFactory::install();
}

ParseDepthGuard::ParseDepthGuard() : m_outer(t_guard)
{
    t_guard = this;
}

ParseDepthGuard::~ParseDepthGuard()
{
    t_guard = m_outer;
}

// Every group VMime reads opens at a colon of its own: a field is refused before VMime reads it.
void ParseDepthGuard::addressFieldRead(const std::string &text)
{
    if (t_guard && AddressFieldText::groupColons(text) > MaxAddressColons)
        throw EMailError(QStringLiteral("邮件的地址栏里分组嵌套太多，无法解析。"));
}

void ParseDepthGuard::contentTypeRead(const void *frame, bool multipart)
{
    ParseDepthGuard *guard = t_guard;
    if (!guard)
        return;
    // The stack grows downwards: a part whose Content-Type was read at this frame or below it is
    // done (a part beside this one, or one inside such a part); those read above it are the parts
    // around this one.
    std::vector<const void *> &open = guard->m_open;
    while (!open.empty() && std::less_equal<const void *>()(open.back(), frame))
        open.pop_back();
    open.push_back(frame);
    if (multipart && int(open.size()) > MaxMimeNesting)
        throw EMailError(QStringLiteral("邮件的各部分嵌套超过 %1 层，无法解析。").arg(MaxMimeNesting));
}

} // namespace qiv::mail::engine
