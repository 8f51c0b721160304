#include "frame/ClassTable.h"

namespace {

TEST(DllGetClassObject, unknown_class_is_not_available_and_nulls_the_out_pointer) {
    constexpr CLSID kStranger = MakeGuid("{00000000-1111-2222-3333-444444444444}");
    void* factory = kSentinel;
    EXPECT_HR(CLASS_E_CLASSNOTAVAILABLE, DllGetClassObject(kStranger, IID_IClassFactory, &factory));
    EXPECT_EQ(nullptr, factory);
    EXPECT_HR(E_POINTER, DllGetClassObject(CLSID_FlyRoute, IID_IClassFactory, nullptr));
}

TEST(DllGetClassObject, hands_out_the_same_factory_every_time) {
    ComPtr<IClassFactory> first = FactoryOf(CLSID_FlyRoute);
    ComPtr<IClassFactory> second = FactoryOf(CLSID_FlyRoute);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_TRUE(Refuses(first.Get(), IID_IDispatch));
}

TEST(DllCanUnloadNow, follows_objects_factories_and_server_locks) {
    ASSERT_HR(S_OK, DllCanUnloadNow()) << "nothing may be alive when this test starts";

    ComPtr<IClassFactory> factory = FactoryOf(CLSID_FlyRoute);
    ASSERT_TRUE(factory);
    EXPECT_HR(S_FALSE, DllCanUnloadNow()) << "a client holds a factory";
    ComPtr<IUnknown> object;
    ASSERT_HR(S_OK,
              factory->CreateInstance(nullptr, IID_IUnknown, object.ReleaseAndGetVoidAddress()));
    factory.Reset();
    EXPECT_HR(S_FALSE, DllCanUnloadNow()) << "an object is alive";
    object.Reset();
    EXPECT_HR(S_OK, DllCanUnloadNow());

    factory = FactoryOf(CLSID_FlyRoute);
    EXPECT_HR(S_OK, factory->LockServer(TRUE));
    factory.Reset();
    EXPECT_HR(S_FALSE, DllCanUnloadNow()) << "a server lock is held";
    factory = FactoryOf(CLSID_FlyRoute);
    EXPECT_HR(S_OK, factory->LockServer(FALSE));
    factory.Reset();
    EXPECT_HR(S_OK, DllCanUnloadNow());
}

TEST(ClassFactory, refuses_a_null_out_pointer_and_aggregation_for_other_interfaces) {
    ComPtr<IClassFactory> factory = FactoryOf(CLSID_FlyRoute);
    ASSERT_TRUE(factory);
    EXPECT_HR(E_POINTER, factory->CreateInstance(nullptr, IID_IFlyRoute, nullptr));
    FakeOuter outer;
    void* object = kSentinel;
    // While being aggregated, an object may be asked only for IUnknown, so another interface is
    // refused before the outer object gains a reference.
    EXPECT_HR(CLASS_E_NOAGGREGATION, factory->CreateInstance(&outer, IID_IFlyRoute, &object));
    EXPECT_EQ(nullptr, object);
    object = kSentinel;
    EXPECT_HR(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_IClassFactory, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(1, outer.refs);
}

}  // namespace
