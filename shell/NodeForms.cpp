/*
 * Fills two registries that map a template name to a form class, one for tables and one for
 * queries, and then sets the record-locating hook of the expression library. The names come from
 * the classes themselves, so a class and its registration can't drift apart.
 */
#include "shell/NodeForms.h"

#include "shell/TAPNavigatorForm.h"
#include "shell/TCellDataForm.h"
#include "shell/TCellQueryForm.h"
#include "shell/TQueryMDForm.h"
#include "shell/TMasterDetailForm.h"
#include "shell/TDBFindForm.h"
#include "shell/TMailForm.h"
#include "shell/TNullForm.h"

#include "expr/StdLibraryState.h"

namespace qiv::shell {

void registerNodeForms()
{
    RegisterTableTemplate(TCellDataForm::templateName(), TDBTemplateClass::of<TCellDataForm>());
    RegisterTableTemplate(TNullForm::templateName(), TDBTemplateClass::of<TNullForm>());
    RegisterTableTemplate(TAPNavigatorForm::templateName(), TDBTemplateClass::of<TAPNavigatorForm>());
    RegisterTableTemplate(TMailForm::templateName(), TDBTemplateClass::of<TMailForm>());
    RegisterTableTemplate(TMasterDetailForm::templateName(), TDBTemplateClass::of<TMasterDetailForm>());
    RegisterQueryTableTemplate(TCellQueryForm::templateName(), TDBTemplateClass::of<TCellQueryForm>());
    RegisterQueryTableTemplate(TQueryMDForm::templateName(), TDBTemplateClass::of<TQueryMDForm>());
    // The lambda captures nothing, so it stays usable as long as the library state holds it; it
    // just passes its arguments on to DBFindLocate.
    qiv::expr::stdLibraryState().locateRecord = [](TDataSet *dataSet, const QString &fieldName, const QVariant &value) {
        DBFindLocate(dataSet, fieldName, value);
    };
}

} // namespace qiv::shell
