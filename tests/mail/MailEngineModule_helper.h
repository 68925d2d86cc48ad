#pragma once

namespace qiv::test {

// Points the mail library at the mail engine module of this build, as the start-up points it at the
// one beside the program. Every test that sends, receives, converts mail or checks a certificate
// calls it first.
void useMailEngineModule();

} // namespace qiv::test
