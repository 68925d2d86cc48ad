#include "platform/data/BlobOutput.h"

#include "platform/data/EDatabaseError.h"

namespace qiv::data {

qint64 BlobOutput::readData(char *, qint64)
{
    return -1;
}

void BlobOutput::run(const std::function<void(QIODevice &)> &write)
{
    try {
        write(*this);
    } catch (...) {
        // A write the database refused is said in its words rather than the writer's.
        if (!m_failure.isEmpty())
            throw EDatabaseError(m_failure);
        throw;
    }
    finish();
}

} // namespace qiv::data
