/*
 * Fills two separate registries, one for forms over tables and one for forms over queries, so a
 * name such as "浏览编辑" can stand in both for different classes. It then gives the expression
 * library a record locator, which lets that library move a dataset to a record without knowing the
 * dialogs.
 */
#include "shell/entryform/NodeForms.h"

#include "shell/userforms/TAPNavigatorForm.h"
#include "shell/entryform/TCellDataForm.h"
#include "shell/entryform/TCellQueryForm.h"
#include "shell/masterdetail/TQueryMDForm.h"
#include "shell/masterdetail/TMasterDetailForm.h"
#include "shell/dialogs/TDBFindForm.h"
#include "shell/userforms/TMailForm.h"
#include "shell/userforms/TNullForm.h"

#include "expr/StdLibraryState.h"

namespace qiv::shell {

void registerNodeForms(const std::function<void()> &registerHigherForms)
{
    RegisterTableTemplate(TCellDataForm::templateName(), TDBTemplateClass::of<TCellDataForm>());
    RegisterTableTemplate(TMasterDetailForm::templateName(), TDBTemplateClass::of<TMasterDetailForm>());
    RegisterTableTemplate(TMailForm::templateName(), TDBTemplateClass::of<TMailForm>());
    RegisterTableTemplate(TAPNavigatorForm::templateName(), TDBTemplateClass::of<TAPNavigatorForm>());
    // An empty std::function tests false, and calling it would throw std::bad_function_call, so
    // the default argument simply adds no higher forms.
    if (registerHigherForms)
        registerHigherForms();
    RegisterTableTemplate(TNullForm::templateName(), TDBTemplateClass::of<TNullForm>());
    RegisterQueryTableTemplate(TCellQueryForm::templateName(), TDBTemplateClass::of<TCellQueryForm>());
    RegisterQueryTableTemplate(TQueryMDForm::templateName(), TDBTemplateClass::of<TQueryMDForm>());
    qiv::expr::stdLibraryState().setRecordLocator(
        [](TDataSet *dataSet, const QString &fieldName, const QVariant &value) {
            DBFindLocate(dataSet, fieldName, value);
        });
}

} // namespace qiv::shell
