#pragma once

#include <string>
#include <vector>

// Bounds how deep VMime descends while it reads a received message. VMime reads a multipart's
// parts by recursion (a part's header, then its body, whose parts it reads the same way), and the
// groups of an address field too ("a:b:c:…;"); a message nested some thousands deep ran it off
// the end of its thread's stack. The bound sits inside VMime's own reading: the header fields it
// creates for Content-Type and for the address fields are ours (installParseGuards), so whatever
// way a message writes its parameters, its boundaries or its header block, the depth counted is
// the depth VMime reaches.
namespace qiv::mail::engine {

// Replaces VMime's classes for Content-Type and for the address-list fields by guarded ones; once,
// before any message is read.
void installParseGuards();

// While it lives, the messages this thread reads are bounded: a multipart nested deeper than
// MaxMimeNesting, or an address field whose groups could nest deeper than MaxAddressColons (the
// colons of the addresses VMime reads as groups, AddressFieldText::groupColons), raises EMailError before VMime descends further. Outside such a scope
// (messages the program builds and reads back itself) nothing is counted.
class ParseDepthGuard
{
public:
    ParseDepthGuard();
    ~ParseDepthGuard();
    ParseDepthGuard(const ParseDepthGuard &) = delete;
    ParseDepthGuard &operator=(const ParseDepthGuard &) = delete;

    // Called by the guarded Content-Type field as VMime reads it: the part it belongs to is one
    // level below every part whose Content-Type was read higher up the stack and is still being
    // read (see the .cpp). Raises EMailError for a multipart deeper than the bound.
    static void contentTypeRead(const void *frame, bool multipart);
    // Called as an address field is read, with its text as VMime is to read it: raises EMailError
    // for groups that could nest deeper than the bound.
    static void addressFieldRead(const std::string &text);

private:
    // The stack frames at which the Content-Types of the parts still open were read, outermost first.
    std::vector<const void *> m_open;
    ParseDepthGuard *m_outer = nullptr;
};

// An address field whose groups hold more colons than this is refused: a group opens at a colon,
// and VMime reads each group inside the one around it.
inline constexpr int MaxAddressColons = 256;

} // namespace qiv::mail::engine
