#pragma once

#include <QtCore/QString>

class QObject;

// How a cell binds any generated editor to its data source and field: by published property name
// (any case), so every control publishing DataSource and DataField can serve.

// Sets the published property to the text and returns true; false, changing nothing, when the
// control publishes no such property or it cannot take the text.
bool SetControlStrProp(QObject *AControl, const QString &APropName, const QString &AValue);
// Sets the published object property to AObject and returns true; false, changing nothing, when
// the control publishes no object property of that name or AObject is not of its class.
bool SetControlObjectProp(QObject *AControl, const QString &APropName, QObject *AObject);
