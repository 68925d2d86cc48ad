/*
 * The store factory throws instead of returning a store, and the message quotes the object name
 * when there is one.
 */
#include "scripting/bindings/PlainDataSet.h"

#include "platform/data/EDatabaseError.h"

std::unique_ptr<qiv::data::RecordStore> PlainDataSet::CreateStore()
{
    const QString name = objectName().isEmpty() ? QString() : QStringLiteral("“%1”").arg(objectName());
    throw EDatabaseError(QStringLiteral("数据集%1没有数据来源，不能打开").arg(name));
}
