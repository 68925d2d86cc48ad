#pragma once

#include <vmime/net/timeoutHandler.hpp>
#include <vmime/types.hpp>

#include <memory>
#include <string>

namespace qiv::mail::engine {

enum class TlsProtocol { Smtp, Pop3, Imap };

// Whether an SMTP (EHLO), POP3 (CAPA) or IMAP (CAPABILITY) server on a plain connection names
// STARTTLS or STLS among its capabilities, in whatever case it writes them. It is asked on a
// connection of its own that sends nothing but those questions and the goodbye. Whatever cannot be
// read clearly (no greeting, a broken or overlong answer, a connection that fails) counts as an
// offer: the caller then never falls back to plain text. Waits ask timeout.
bool offersTls(const std::string &host, vmime::port_t port, TlsProtocol protocol,
               std::shared_ptr<vmime::net::timeoutHandler> timeout);

} // namespace qiv::mail::engine
