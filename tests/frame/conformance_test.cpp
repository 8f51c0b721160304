// The rules of IUnknown, aggregation, the marshaler and the dispatch half, for every
// class of the module's table.
#include "frame/ClassTable.h"

#include "frame/DADuvovoModule.h"

namespace {

// Runs each test below once for each row of AvailableClasses(), so a class added to that list is
// checked here without any further code.
class EveryClass : public ::testing::TestWithParam<ClassCase> {
protected:
    // Goes through the class's own factory and asks for IUnknown, so the pointer the tests compare
    // is the object's identity. When a step fails, the expectation is recorded and a null pointer
    // comes back, which is why each caller asserts on the result before using it.
    ComPtr<IUnknown> Create() {
        ComPtr<IUnknown> object;
        ComPtr<IClassFactory> factory = FactoryOf(*GetParam().clsid);
        EXPECT_TRUE(factory);
        if (factory) {
            EXPECT_HR(S_OK, factory->CreateInstance(nullptr, IID_IUnknown,
                                                    object.ReleaseAndGetVoidAddress()));
        }
        return object;
    }

    // The returned pointer carries the reference that QueryInterface added, and the caller has to
    // Release it. The address is kept exactly as answered, so two results can be compared; the
    // cast works because every COM interface begins with the methods of IUnknown.
    IUnknown* QueryRaw(IUnknown* object, REFIID iid) {
        void* result = nullptr;
        EXPECT_HR(S_OK, object->QueryInterface(iid, &result));
        return static_cast<IUnknown*>(result);
    }
};

TEST_P(EveryClass, IUnknown_is_the_identity_of_every_interface) {
    ComPtr<IUnknown> object = Create();
    ASSERT_TRUE(object);
    IUnknown* first = QueryRaw(object.Get(), *GetParam().interfaces.front());
    EXPECT_EQ(object.Get(), first) << "IUnknown is the first interface";
    // Both queries add a reference, one on the interface and one on the identity reached through
    // it, so both are released before the next interface is tried.
    for (const IID* iid : GetParam().interfaces) {
        IUnknown* itf = QueryRaw(object.Get(), *iid);
        IUnknown* identity = QueryRaw(itf, IID_IUnknown);
        EXPECT_EQ(object.Get(), identity);
        identity->Release();
        itf->Release();
    }
    first->Release();
}

// Tries every ordered choice of three interfaces, repeats included: a class with three of them
// gives 3 x 3 x 3 = 27 innermost queries, one with two gives 8.
TEST_P(EveryClass, QueryInterface_is_reflexive_symmetric_and_transitive) {
    ComPtr<IUnknown> object = Create();
    ASSERT_TRUE(object);
    for (const IID* from : GetParam().interfaces) {
        IUnknown* a = QueryRaw(object.Get(), *from);
        EXPECT_TRUE(Answers(a, *from)) << "reflexive";
        for (const IID* to : GetParam().interfaces) {
            IUnknown* b = QueryRaw(a, *to);
            EXPECT_TRUE(Answers(b, *from)) << "symmetric";
            for (const IID* third : GetParam().interfaces) EXPECT_TRUE(Answers(b, *third));
            b->Release();
        }
        a->Release();
    }
}

TEST_P(EveryClass, refuses_strangers_with_a_null_out_pointer) {
    ComPtr<IUnknown> object = Create();
    ASSERT_TRUE(object);
    EXPECT_TRUE(Refuses(object.Get(), MakeGuid("{01234567-89AB-CDEF-0123-456789ABCDEF}")));
    EXPECT_TRUE(Refuses(object.Get(), IID_IClassFactory));
    EXPECT_HR(E_POINTER, object->QueryInterface(IID_IUnknown, nullptr));
}

TEST_P(EveryClass, AddRef_and_Release_report_the_count) {
    ComPtr<IUnknown> object = Create();
    ASSERT_TRUE(object);
    EXPECT_EQ(2u, object->AddRef());
    EXPECT_EQ(3u, object->AddRef());
    EXPECT_EQ(2u, object->Release());
    EXPECT_EQ(1u, object->Release());
    // The count is read while the object is still alive, so its end must lower it by exactly one.
    // Detach gives up the pointer without releasing it, which lets the test see what the last
    // Release returns and keeps the ComPtr from releasing again.
    const LONG locks = TheModule().GetLockCount();
    EXPECT_EQ(0u, object.Detach()->Release());
    EXPECT_EQ(locks - 1, TheModule().GetLockCount()) << "the object gave back its lock unit";
}

TEST_P(EveryClass, IMarshal_comes_from_the_free_threaded_marshaler_or_not_at_all) {
    ComPtr<IUnknown> object = Create();
    ASSERT_TRUE(object);
    if (!GetParam().freeThreadedMarshaler) {
        EXPECT_TRUE(Refuses(object.Get(), IID_IMarshal));
        return;
    }
    ComPtr<IMarshal> marshal = Query<IMarshal>(object.Get());
    ASSERT_TRUE(marshal);
    // Asking the marshaler for IUnknown has to lead back to the object that owns it; otherwise a
    // client could take the two for different objects.
    IUnknown* identity = QueryRaw(marshal.Get(), IID_IUnknown);
    EXPECT_EQ(object.Get(), identity);
    identity->Release();
}

TEST_P(EveryClass, aggregates_and_delegates_to_its_outer_object) {
    ComPtr<IClassFactory> factory = FactoryOf(*GetParam().clsid);
    ASSERT_TRUE(factory);
    const LONG locks = TheModule().GetLockCount();
    FakeOuter outer;
    // An aggregated object has to be created through IUnknown, and what comes back is its inner
    // unknown. The outer object keeps that pointer to reach the inner interfaces and to end the
    // inner object's life.
    ASSERT_HR(S_OK, factory->CreateInstance(&outer, IID_IUnknown,
                                            reinterpret_cast<void**>(&outer.inner)));
    EXPECT_EQ(locks + 1, TheModule().GetLockCount());
    EXPECT_EQ(1, outer.refs) << "creation leaves no reference on the outer object";

    IUnknown* innerIdentity = QueryRaw(outer.inner, IID_IUnknown);
    EXPECT_EQ(outer.inner, innerIdentity) << "the inner unknown answers IUnknown itself";
    innerIdentity->Release();

    // The count on the outer object goes from 1 to 2 with the interface and must be back at 1 once
    // the interface and the identity are both released. The identity is the outer object, not the
    // inner unknown that answered the first query.
    for (const IID* iid : GetParam().interfaces) {
        IUnknown* itf = QueryRaw(outer.inner, *iid);
        EXPECT_EQ(2, outer.refs) << "an interface's reference is the outer object's";
        IUnknown* identity = QueryRaw(itf, IID_IUnknown);
        EXPECT_EQ(static_cast<IUnknown*>(&outer), identity);
        identity->Release();
        itf->Release();
        EXPECT_EQ(1, outer.refs);
    }
    // The interfaces counted on the outer object, so the inner unknown holds the one reference of
    // its own. Releasing it ends the object and returns the module lock taken at creation.
    EXPECT_EQ(0u, outer.inner->Release());
    EXPECT_EQ(locks, TheModule().GetLockCount());
}

TEST_P(EveryClass, dual_interface_reports_one_type_info_but_cannot_invoke_without_the_library) {
    ComPtr<IUnknown> object = Create();
    ASSERT_TRUE(object);
    ComPtr<IDispatch> dispatch = Query<IDispatch>(object.Get());
    ASSERT_TRUE(dispatch);
    UINT count = 0;
    EXPECT_HR(S_OK, dispatch->GetTypeInfoCount(&count));
    EXPECT_EQ(1u, count);
    EXPECT_HR(E_POINTER, dispatch->GetTypeInfoCount(nullptr));

    // Starts at a non-null sentinel, so the null expected afterwards proves that the failing call
    // wrote the out pointer.
    ITypeInfo* info = static_cast<ITypeInfo*>(kSentinel);
    EXPECT_HR(TYPE_E_LIBNOTREGISTERED, dispatch->GetTypeInfo(0, 0, &info));
    EXPECT_EQ(nullptr, info);
    OLECHAR name[] = u"Start";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    EXPECT_HR(TYPE_E_LIBNOTREGISTERED, dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_HR(TYPE_E_LIBNOTREGISTERED,
              dispatch->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(ClassTable, EveryClass, ::testing::ValuesIn(AvailableClasses()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
