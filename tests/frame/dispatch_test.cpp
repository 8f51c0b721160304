// The dispatch half with a type library registered: the type information is loaded on
// first use and kept. A program of its own, since the loaded library stays for its life.
#include "frame/ClassTable.h"

namespace {

// Type information that records the calls made through it.
class RecordingTypeInfo final : public ITypeInfo {
public:
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constants because this object is a member of the static library object below:
    // no Release may ever destroy it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    // Answers 27 whatever name is asked, so a 27 seen by the test shows that the call was passed
    // on to this object.
    HRESULT GetIDsOfNames(LPOLESTR*, UINT, MEMBERID* ids) override {
        ids[0] = 27;
        return S_OK;
    }
    HRESULT Invoke(void* instance, MEMBERID id, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                   UINT*) override {
        lastInstance = instance;
        lastId = id;
        return S_OK;
    }
    void* lastInstance = nullptr;
    MEMBERID lastId = 0;
};

class FakeTypeLib final : public ITypeLib {
public:
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override {
        // Counted before the identifier is checked, so a lookup that fails counts as a load too.
        ++loads;
        if (guid != IID_IFlyRoute) return TYPE_E_ELEMENTNOTFOUND;
        *info = &typeInfo;
        return S_OK;
    }
    RecordingTypeInfo typeInfo;
    int loads = 0;
};

TEST(DualInterface, loads_the_type_information_once_and_keeps_it) {
    // Static, so that the type information outlives the test: the component keeps its pointer
    // after the body has ended.
    static FakeTypeLib lib;
    ComPtr<IFlyRoute> route = CreateComponent<IFlyRoute>(CLSID_FlyRoute);
    ASSERT_TRUE(route);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // The first call comes before any library is registered. Its failure must not be remembered,
    // since the same call has to succeed once the library is there.
    EXPECT_HR(TYPE_E_LIBNOTREGISTERED,
              route->Invoke(8, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));

    ASSERT_HR(S_OK, RegisterTypeLibObject(LIBID_Orvelle, 1, 0, &lib));
    EXPECT_HR(S_OK,
              route->Invoke(8, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
    // The type information must be given the address of the dual interface itself, because Invoke
    // calls the methods through that pointer.
    EXPECT_EQ(static_cast<void*>(route.Get()), lib.typeInfo.lastInstance);
    EXPECT_EQ(8, lib.typeInfo.lastId);

    // With the registration withdrawn, a fresh load would fail again, so the successes below can
    // come only from the kept type information.
    ASSERT_HR(S_OK, RegisterTypeLibObject(LIBID_Orvelle, 1, 0, nullptr));
    OLECHAR name[] = u"Start";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    EXPECT_HR(S_OK, route->GetIDsOfNames(IID_NULL, names, 1, 0, &id)) << "kept once loaded";
    EXPECT_EQ(27, id);
    ITypeInfo* info = nullptr;
    EXPECT_HR(S_OK, route->GetTypeInfo(0, 0, &info));
    EXPECT_EQ(static_cast<ITypeInfo*>(&lib.typeInfo), info);
    // One lookup has served Invoke, GetIDsOfNames and GetTypeInfo.
    EXPECT_EQ(1, lib.loads);
}

}  // namespace
