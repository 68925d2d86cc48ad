#pragma once

#include <string>
#include <string_view>

// The text of an address field (From, To, Cc, …) as VMime is given it. VMime reads a comment in
// front of an address as part of the address ("(Mallory) mallory@evil.test" became the mailbox
// " allory"@evil.test) and takes every colon outside quotes and angle brackets for the start of a
// group, the colons of an IPv6 address literal among them ("a@[IPv6:2001:db8::1]" nested a group
// per colon). The text it is given has its comments dropped and each bare address with a domain
// literal in angle brackets; what the address says is kept.
namespace qiv::mail::engine {

class AddressFieldText
{
public:
    // text as described above.
    static std::string readable(std::string_view text);
    // How many groups deep VMime may descend reading text at most: the colons of the addresses it
    // reads as groups (an address it reads as a mailbox, its colons in angle brackets among them,
    // descends nowhere).
    static int groupColons(const std::string &text);
};

} // namespace qiv::mail::engine
