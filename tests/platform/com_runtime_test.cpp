/*
 * Exercises the COM runtime calls on one thread: repeated initialisation, the free-threaded
 * marshaler inside an outer object, the type library lookup and the registration of class objects.
 * Reference counts on objects the tests own show who holds what after each step. Where a call must
 * fail, the output pointer is first set to a sentinel, so a null found afterwards was written by
 * the call.
 */
#include "support/ComTestSupport.h"

namespace {

TEST(CoInitialize, counts_repeats_per_thread) {
    EXPECT_HR(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    // The repeat names another threading model and is still answered as a repeat. Both calls
    // succeeded, so each is paired with its own CoUninitialize.
    EXPECT_HR(S_FALSE, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    CoUninitialize();
    CoUninitialize();
}

TEST(FreeThreadedMarshaler, answers_IMarshal_and_delegates_to_its_outer_object) {
    FakeOuter outer;
    // The marshaler gets the outer object as its controlling unknown and hands back its own inner
    // unknown. The inner one keeps a separate count; interfaces obtained through it count on the
    // outer object.
    ASSERT_HR(S_OK, CoCreateFreeThreadedMarshaler(&outer, &outer.inner));
    ASSERT_NE(nullptr, outer.inner);

    IMarshal* marshal = nullptr;
    ASSERT_HR(S_OK, outer.inner->QueryInterface(IID_IMarshal, reinterpret_cast<void**>(&marshal)));
    EXPECT_EQ(2, outer.refs) << "the IMarshal reference counts on the outer object";
    // Identity: IMarshal's QueryInterface for IUnknown reaches the outer object.
    IUnknown* identity = nullptr;
    ASSERT_HR(S_OK, marshal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
    EXPECT_EQ(static_cast<IUnknown*>(&outer), identity);
    // This reference and the one on marshal are both on the outer object, so both must go before
    // its count can be back at 1.
    identity->Release();
    CLSID clsid{};
    EXPECT_HR(E_NOTIMPL, marshal->GetUnmarshalClass(IID_IUnknown, nullptr, 0, nullptr, 0, &clsid));
    marshal->Release();
    EXPECT_EQ(1, outer.refs);

    EXPECT_TRUE(Refuses(outer.inner, IID_IDispatch));
    // Releasing the inner unknown drops the marshaler's own last reference.
    EXPECT_EQ(0u, outer.inner->Release());
}

TEST(LoadRegTypeLib, fails_while_no_library_is_registered) {
    ITypeLib* lib = static_cast<ITypeLib*>(kSentinel);
    EXPECT_HR(TYPE_E_LIBNOTREGISTERED, LoadRegTypeLib(LIBID_Orvelle, 1, 0, 0, &lib));
    EXPECT_EQ(nullptr, lib);
}

// A host's class object, offered with CoRegisterClassObject.
class HostFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs); }
    // Reaching zero deletes nothing, since the factory is a local of the test.
    ULONG Release() override { return static_cast<ULONG>(--refs); }
    // Ignores the outer object and the requested interface and counts the call, so created tells
    // whether CoCreateInstance reached this factory.
    HRESULT CreateInstance(IUnknown*, REFIID, void** out) override {
        ++created;
        return QueryInterface(IID_IUnknown, out);  // the factory stands in for its object
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
    LONG refs = 1;
    int created = 0;
};

TEST(CoRegisterClassObject, makes_the_class_creatable_until_revoked) {
    constexpr CLSID kClass = MakeGuid("{11111111-2222-3333-4444-555555555555}");
    HostFactory factory;
    DWORD cookie = 0;
    ASSERT_HR(S_OK, CoRegisterClassObject(kClass, &factory, CLSCTX_INPROC_SERVER,
                                          REGCLS_MULTIPLEUSE, &cookie));
    EXPECT_NE(0u, cookie);
    IUnknown* object = nullptr;
    ASSERT_HR(S_OK, CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IUnknown,
                                     reinterpret_cast<void**>(&object)));
    EXPECT_EQ(1, factory.created);
    object->Release();
    // The pointer is still usable after the Release because it is the factory itself, which is
    // alive on the stack.
    EXPECT_HR(S_OK, OleRun(object));  // no IRunnableObject: already running

    ASSERT_HR(S_OK, CoRevokeClassObject(cookie));
    // Back at the initial 1, so the registration and the creation have returned every reference
    // they took.
    EXPECT_EQ(1, factory.refs);
    // A cookie is good for one revocation; the second finds no registration.
    EXPECT_HR(CO_E_OBJNOTREG, CoRevokeClassObject(cookie));
    object = static_cast<IUnknown*>(kSentinel);
    EXPECT_HR(REGDB_E_CLASSNOTREG, CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IUnknown,
                                                    reinterpret_cast<void**>(&object)));
    EXPECT_EQ(nullptr, object);
}

}  // namespace
