#pragma once

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace mosk {

// The composition root's instance of a service, behind `Service::shared()` and the QML
// registration shims. AppServices sets it while it owns the service and clears it when the
// service goes; everything else receives its collaborators through constructors. Main thread
// only. Reading it while no root owns the service is a programming error and aborts.
template <typename Service>
class SharedInstance {
public:
    static Service& get() {
        if (s_instance == nullptr) {
            std::fprintf(stderr, "Quib: %s used before the application's services were made\n", typeid(Service).name());
            std::abort();
        }
        return *s_instance;
    }
    static void set(Service* instance) { s_instance = instance; }

private:
    static inline Service* s_instance = nullptr;
};

}  // namespace mosk
