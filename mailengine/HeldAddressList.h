#pragma once

#include <vmime/addressList.hpp>
#include <vmime/mailbox.hpp>

#include <functional>
#include <string>

namespace qiv::mail::engine {

// The value of a received address field (To, Cc, Bcc) as VMime reads a header: its text as VMime is
// given it (AddressFieldText), without an object for each address. A field of 200,000 addresses
// took some 500 bytes for each as VMime's objects, fifty times the field; each address is read only
// as it is asked for, one at a time, and let go. The field's list holds no address; a list built
// by the program (an outgoing message's) is VMime's own.
class HeldAddressList : public vmime::addressList
{
public:
    HeldAddressList() = default;

    // Each mailbox of the field in its order, those of its groups among them.
    void forEachMailbox(const std::function<void(const vmime::mailbox &)> &visit) const;
    // The field's text as it was read.
    const std::string &text() const { return m_text; }

    std::shared_ptr<vmime::component> clone() const override;
    void copyFrom(const vmime::component &other) override;

protected:
    void parseImpl(const vmime::parsingContext &ctx, const vmime::string &buffer, size_t position, size_t end,
                   size_t *newPosition) override;
    void generateImpl(const vmime::generationContext &ctx, vmime::utility::outputStream &os, size_t curLinePos,
                      size_t *newLinePos) const override;

private:
    std::string m_text;
};

} // namespace qiv::mail::engine
