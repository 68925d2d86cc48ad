#pragma once

#include <QtCore/QObject>

#include <vector>

// A growable array of bits. Writing a bit past the end grows the array; reading one raises
// EBitsError "Bits index out of range", as does a negative size or index.
class TBits : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Size READ Size WRITE SetSize)

public:
    Q_INVOKABLE explicit TBits(QObject *parent = nullptr) : QObject(parent) {}

    int Size() const { return int(m_bits.size()); }
    void SetSize(int Value);
    bool Bits(int Index) const;
    void SetBits(int Index, bool Value);
    // The index of the first clear bit, or Size when every bit is set.
    int OpenBit() const;

private:
    std::vector<bool> m_bits;
};
