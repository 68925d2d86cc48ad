#pragma once

namespace qiv::mail {

// Registers the e-mail node's run form under its template name, so that e-mail nodes open it.
void registerMailForms();

} // namespace qiv::mail
