#include "shell/NodeForms.h"

#include "shell/TCellDataForm.h"
#include "shell/TDBFindForm.h"

#include "expr/StdLibraryState.h"

namespace qiv::shell {

void registerNodeForms()
{
    RegisterTableTemplate(TCellDataForm::templateName(), TDBTemplateClass::of<TCellDataForm>());
    qiv::expr::stdLibraryState().locateRecord = [](TDataSet *dataSet, const QString &fieldName, const QVariant &value) {
        DBFindLocate(dataSet, fieldName, value);
    };
}

} // namespace qiv::shell
