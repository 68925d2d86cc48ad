#pragma once

#include <sys/resource.h>

namespace qiv::test {

// A cap on the size of the files this process writes, as a full disk or a quota sets one, for as
// long as the object lives; the signal the kernel sends at the cap is ignored, so the write fails
// instead (with EFBIG).
class FileSizeCap
{
public:
    explicit FileSizeCap(rlim_t bytes);
    ~FileSizeCap();
    FileSizeCap(const FileSizeCap &) = delete;
    FileSizeCap &operator=(const FileSizeCap &) = delete;

private:
    rlimit m_old = {};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace qiv::test
