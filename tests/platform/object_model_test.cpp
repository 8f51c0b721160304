// The construction protocol, aggregation and the factory's lock rule, on small classes of
// the test's own.
#include "support/ComTestSupport.h"

#include "platform/AtlCom.h"

namespace {

// An interface with one method beyond IUnknown; each class below returns its own number from it,
// which shows that a call reached the right object.
struct ITestThing : IUnknown {
    virtual int Value() = 0;
};
constexpr IID IID_ITestThing = MakeGuid("{5A1E0001-0000-4000-8000-00000000AAAA}");

}  // namespace

// Supplies the identifier that the interface maps look up. A specialization has to be declared in
// a namespace enclosing its primary template, so the unnamed namespace is closed before it and
// opened again after it.
template <>
inline constexpr IID kIidOf<ITestThing> = IID_ITestThing;

namespace {

// Plain counting; its final construction step reports what the test asks for.
class CPlainThing : public CComObjectRootEx<CComSingleThreadModel>,
                    public CComCoClass<CPlainThing>,
                    public ITestThing {
public:
    using InterfaceMap = ComInterfaceMap<CPlainThing, Implements<ITestThing>>;
    // Counted in a static, which can still be read once the object is gone.
    ~CPlainThing() { ++destroyed; }
    HRESULT FinalConstruct() { return finalConstructResult; }
    int Value() override { return 7; }

    // Static because the test has no object to set it on before creation. It is shared by all
    // tests of this class, so whoever changes it must put S_OK back.
    static inline HRESULT finalConstructResult = S_OK;
    static inline int destroyed = 0;
};

// Interlocked counting with an aggregated free-threaded marshaler.
class CMarshalledThing : public CComObjectRootEx<CComMultiThreadModel>,
                         public CComCoClass<CMarshalledThing>,
                         public CComFreeThreadedMarshalerOwner,
                         public ITestThing {
public:
    using InterfaceMap =
        ComInterfaceMap<CMarshalledThing, Implements<ITestThing>, AnsweredByFreeThreadedMarshaler>;
    // Passes the controlling unknown, which is the outer object under aggregation and the object
    // itself otherwise. Identity queries made through the marshaler are then answered by whichever
    // of the two the client knows.
    HRESULT FinalConstruct() { return CreateFreeThreadedMarshaler(GetControllingUnknown()); }
    void FinalRelease() { ReleaseFreeThreadedMarshaler(); }
    int Value() override { return 8; }
};

// Its final release takes and drops a reference on the object being destroyed, as an
// object does that hands itself to a callee while it shuts down.
class CSelfReferencingThing : public CComObjectRootEx<CComMultiThreadModel>,
                              public CComCoClass<CSelfReferencingThing>,
                              public ITestThing {
public:
    using InterfaceMap = ComInterfaceMap<CSelfReferencingThing, Implements<ITestThing>>;
    ~CSelfReferencingThing() { ++destroyed; }
    void FinalRelease() {
        // Null except while the destruction test runs, so other releases pass straight through.
        if (reenter == nullptr) return;
        reenter->AddRef();
        reenter->Release();
    }
    int Value() override { return 9; }

    // Not a counted reference: it is set after creation and cleared as soon as the object is gone.
    static inline IUnknown* reenter = nullptr;  // the unknown the final release calls
    static inline int destroyed = 0;
};

// The module lock the objects take; the one of the component when it is linked in.
LONG ModuleLocks() { return CAtlModule::Current() ? CAtlModule::Current()->GetLockCount() : 0; }

TEST(Creation, failed_final_construction_destroys_the_object_and_returns_the_status) {
    const LONG locks = ModuleLocks();
    const int destroyedBefore = CPlainThing::destroyed;
    CPlainThing::finalConstructResult = E_ACCESSDENIED;
    // A value other than null, so the null expected afterwards must have been stored by the
    // failing call.
    void* object = kSentinel;
    EXPECT_HR(E_ACCESSDENIED, CPlainThing::CreateInstance(nullptr, IID_ITestThing, &object));
    // Restored before the checks, so that later tests construct normally whatever these report.
    CPlainThing::finalConstructResult = S_OK;
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(destroyedBefore + 1, CPlainThing::destroyed);
    EXPECT_EQ(locks, ModuleLocks());
}

TEST(Creation, an_unsupported_interface_destroys_the_object) {
    const int destroyedBefore = CPlainThing::destroyed;
    void* object = kSentinel;
    // Here construction succeeds and only the query for the interface fails; the finished object
    // must still be destroyed, as no reference reaches the caller.
    EXPECT_HR(E_NOINTERFACE, CPlainThing::CreateInstance(nullptr, IID_IDispatch, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(destroyedBefore + 1, CPlainThing::destroyed);
}

TEST(Creation, a_new_object_holds_one_reference_for_its_creator) {
    ComPtr<ITestThing> thing;
    ASSERT_HR(S_OK, CPlainThing::CreateInstance(nullptr, IID_ITestThing,
                                                thing.ReleaseAndGetVoidAddress()));
    // The references used during creation must all have been dropped, leaving the one handed out.
    EXPECT_EQ(1u, RefCount(thing.Get()));
    EXPECT_EQ(7, thing->Value());
}

TEST(Aggregation, the_marshaler_answers_for_the_outer_object) {
    FakeOuter outer;
    // An aggregated object is created by asking for IUnknown, which yields the inner unknown that
    // the outer object keeps and releases itself.
    ASSERT_HR(S_OK, CMarshalledThing::CreateInstance(&outer, IID_IUnknown,
                                                     reinterpret_cast<void**>(&outer.inner)));
    // The inner object holds no counted reference on its outer; one would form a cycle and keep
    // both alive.
    EXPECT_EQ(1, outer.refs);
    ComPtr<IMarshal> marshal = Query<IMarshal>(&outer);
    ASSERT_TRUE(marshal);
    ComPtr<IUnknown> identity = Query<IUnknown>(marshal.Get());
    // COM identity demands the same IUnknown pointer from each interface of one object, so the
    // query through the marshaler must lead back to the outer.
    EXPECT_EQ(static_cast<IUnknown*>(&outer), identity.Get());
    // Interfaces of the aggregate count on the outer object, so each is dropped before the outer
    // count is expected back at 1.
    identity.Reset();
    marshal.Reset();
    ComPtr<ITestThing> thing = Query<ITestThing>(&outer);
    ASSERT_TRUE(thing);
    EXPECT_EQ(8, thing->Value());
    thing.Reset();
    EXPECT_EQ(1, outer.refs);
    // The inner unknown has a count of its own, and this reference is its last.
    EXPECT_EQ(0u, outer.inner->Release());
}

TEST(Aggregation, stand_alone_marshaler_reports_the_object_itself) {
    ComPtr<ITestThing> thing;
    ASSERT_HR(S_OK, CMarshalledThing::CreateInstance(nullptr, IID_ITestThing,
                                                     thing.ReleaseAndGetVoidAddress()));
    ComPtr<IMarshal> marshal = Query<IMarshal>(thing.Get());
    ASSERT_TRUE(marshal);
    // One reference is held by thing and one by marshal, both on the same count.
    EXPECT_EQ(2u, RefCount(thing.Get())) << "the marshaler's reference is the object's";
    ComPtr<IUnknown> identity = Query<IUnknown>(marshal.Get());
    EXPECT_EQ(static_cast<IUnknown*>(thing.Get()), identity.Get());
}

TEST(Destruction, a_reference_taken_and_dropped_by_the_final_release_destroys_once) {
    const LONG locks = ModuleLocks();
    // Both forms are run because an aggregated object is released through its inner unknown and a
    // stand-alone one through its own.
    for (const bool aggregated : {false, true}) {
        SCOPED_TRACE(aggregated ? "aggregated" : "stand-alone");
        const int destroyedBefore = CSelfReferencingThing::destroyed;
        FakeOuter outer;
        IUnknown* object = nullptr;
        ASSERT_HR(S_OK,
                  CSelfReferencingThing::CreateInstance(aggregated ? &outer : nullptr, IID_IUnknown,
                                                        reinterpret_cast<void**>(&object)));
        CSelfReferencingThing::reenter = object;  // the aggregate's inner unknown
        // The count reaches 0, the final release lifts it to 1 and drops it to 0 again. If that
        // second arrival at 0 also started destruction, the counter below would rise by two.
        EXPECT_EQ(0u, object->Release());
        // The object no longer exists, so the pointer is cleared before another final release
        // could call through it.
        CSelfReferencingThing::reenter = nullptr;
        EXPECT_EQ(destroyedBefore + 1, CSelfReferencingThing::destroyed);
    }
    EXPECT_EQ(locks, ModuleLocks());
}

TEST(ClassFactory, takes_a_module_unit_only_for_references_beyond_the_first) {
    CAtlModule module;  // the current module while this test runs
    // The factory starts with one reference, and that one takes no module unit: the lock count is
    // still 0 on the next line.
    auto* factory = new CComClassFactory(&CPlainThing::CreateInstance);
    EXPECT_EQ(0, module.GetLockCount());
    // Going from 1 to 2 takes the single unit; going on to 3 takes no more, and only the return
    // from 2 to 1 gives it back.
    EXPECT_EQ(2u, factory->AddRef());
    EXPECT_EQ(1, module.GetLockCount());
    EXPECT_EQ(3u, factory->AddRef());
    EXPECT_EQ(1, module.GetLockCount());
    EXPECT_EQ(2u, factory->Release());
    EXPECT_EQ(1u, factory->Release());
    EXPECT_EQ(0, module.GetLockCount());
    ComPtr<IUnknown> object;
    EXPECT_HR(S_OK,
              factory->CreateInstance(nullptr, IID_IUnknown, object.ReleaseAndGetVoidAddress()));
    EXPECT_EQ(1, module.GetLockCount()) << "the object holds one unit";
    // Dropped before the factory, so the unit seen returning is the object's own.
    object.Reset();
    EXPECT_EQ(0, module.GetLockCount());
    EXPECT_EQ(0u, factory->Release());
}

}  // namespace
