// Loads the module as a host that does not link it would, and uses only its exports.
#include "DADuvovo.h"
#include "platform/ComPtr.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

using GetClassObjectFunc = HRESULT (*)(REFCLSID, REFIID, void**);
using CanUnloadNowFunc = HRESULT (*)();

TEST(SharedLibrary, exports_the_module_entry_points_and_creates_objects) {
    void* module = dlopen(DADUVOVO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, module) << dlerror();
    auto getClassObject = reinterpret_cast<GetClassObjectFunc>(dlsym(module, "DllGetClassObject"));
    auto canUnloadNow = reinterpret_cast<CanUnloadNowFunc>(dlsym(module, "DllCanUnloadNow"));
    ASSERT_NE(nullptr, getClassObject);
    ASSERT_NE(nullptr, canUnloadNow);
    EXPECT_EQ(nullptr, dlsym(module, "_ZN9CFlyRoute8AddPointE10FlyPoint3D"))
        << "the component's classes stay private to the module";

    EXPECT_EQ(S_OK, canUnloadNow());
    {
        ComPtr<IClassFactory> factory;
        ASSERT_EQ(S_OK, getClassObject(CLSID_FlyRoute, IID_IClassFactory,
                                       factory.ReleaseAndGetVoidAddress()));
        ComPtr<IFlyRoute> route;
        ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IFlyRoute,
                                                route.ReleaseAndGetVoidAddress()));
        EXPECT_EQ(S_OK, route->AddPoint(FlyPoint3D{1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(S_FALSE, canUnloadNow());
    }
    EXPECT_EQ(S_OK, canUnloadNow());
    EXPECT_EQ(0, dlclose(module));
}

}  // namespace
