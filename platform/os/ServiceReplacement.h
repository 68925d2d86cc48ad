#pragma once

#include <utility>

namespace qiv::os {

// Who answers a process-wide service: its real implementation, unless a replacement (a test's
// fake) is installed. Replacements nest: each one puts back the one before it when it goes away,
// so a fake is an object on the test's stack and can never outlive the test.
template <class Service>
class ServiceReplacement
{
public:
    // The replacement is not owned; it must outlive this object.
    explicit ServiceReplacement(Service *replacement) : m_previous(std::exchange(current(), replacement)) {}
    ~ServiceReplacement() { current() = m_previous; }

    ServiceReplacement(const ServiceReplacement &) = delete;
    ServiceReplacement &operator=(const ServiceReplacement &) = delete;

    // The installed replacement, nullptr when the real implementation serves.
    static Service *&current()
    {
        static Service *installed = nullptr;
        return installed;
    }

private:
    Service *m_previous = nullptr;
};

} // namespace qiv::os
