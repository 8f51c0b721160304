// The connection-point machinery on a small container of the test's own: the sink slots,
// the enumerators' Next, Skip, Reset and Clone, and the references held.
#include "support/ComTestSupport.h"

#include "platform/AtlConnectionPoint.h"

namespace {

// Adds no methods to IUnknown: the connection point only needs an interface with an identifier of
// its own to ask a sink for.
struct ITestEvents : IUnknown {};
constexpr IID IID_ITestEvents = MakeGuid("{5A1E0002-0000-4000-8000-00000000BBBB}");

// The class is container and connection point in one, but its map lists only the container. The
// tests therefore get the point through FindConnectionPoint.
class CTestSource
    : public CComObjectRootEx<CComMultiThreadModel>,
      public CComCoClass<CTestSource>,
      public IConnectionPointContainerImpl<CTestSource,
                                           IConnectionPointImpl<CTestSource, &IID_ITestEvents>>,
      public IConnectionPointImpl<CTestSource, &IID_ITestEvents> {
public:
    using InterfaceMap = ComInterfaceMap<CTestSource, Implements<IConnectionPointContainer>>;
};

// Counts its references; answers ITestEvents.
class CountedSink final : public ITestEvents {
public:
    HRESULT QueryInterface(REFIID iid, void** result) override {
        if (iid == IID_IUnknown || iid == IID_ITestEvents) {
            *result = static_cast<ITestEvents*>(this);
            // The caller receives a reference of its own and has to release it.
            AddRef();
            return S_OK;
        }
        *result = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG Release() override { return static_cast<ULONG>(--refs); }
    // Starts at 1 for the test itself. Release never deletes, as the sinks are local variables, so
    // a count back at 1 means that nobody else holds the sink.
    LONG refs = 1;
};

ComPtr<IConnectionPoint> PointOf(IConnectionPointContainer* container) {
    ComPtr<IConnectionPoint> point;
    container->FindConnectionPoint(IID_ITestEvents, point.ReleaseAndGetAddressOf());
    return point;
}

TEST(ConnectionPoint, slots_grow_past_four_and_the_sinks_are_released_with_the_container) {
    // Declared outside the block so that the sinks outlive the container and their counts can
    // still be read after it is gone.
    CountedSink sinks[9];
    {
        ComPtr<IConnectionPointContainer> container;
        ASSERT_HR(S_OK, CTestSource::CreateInstance(nullptr, IID_IConnectionPointContainer,
                                                    container.ReleaseAndGetVoidAddress()));
        ComPtr<IConnectionPoint> point = PointOf(container.Get());
        ASSERT_TRUE(point);
        for (DWORD i = 0; i < 9; ++i) {
            DWORD cookie = 0;
            ASSERT_HR(S_OK, point->Advise(&sinks[i], &cookie));
            // Cookies are slot numbers counted from 1, so they run from 1 to 9 here.
            EXPECT_EQ(i + 1, cookie);
        }
        EXPECT_HR(S_OK, point->Unadvise(4));
        EXPECT_EQ(1, sinks[3].refs);
        DWORD cookie = 0;
        ASSERT_HR(S_OK, point->Advise(&sinks[3], &cookie));
        // The slot freed by Unadvise(4) is used again, so the cookie is 4 and not 10.
        EXPECT_EQ(4u, cookie);
        // One reference is the test's own, the other the connection point's.
        for (const CountedSink& sink : sinks) EXPECT_EQ(2, sink.refs);
    }
    for (const CountedSink& sink : sinks) EXPECT_EQ(1, sink.refs);
}

TEST(ConnectionPoint, enumerators_step_skip_reset_and_clone_over_a_snapshot) {
    CountedSink sinks[3];
    ComPtr<IConnectionPointContainer> container;
    ASSERT_HR(S_OK, CTestSource::CreateInstance(nullptr, IID_IConnectionPointContainer,
                                                container.ReleaseAndGetVoidAddress()));
    ComPtr<IConnectionPoint> point = PointOf(container.Get());
    DWORD cookie = 0;
    for (CountedSink& sink : sinks) point->Advise(&sink, &cookie);
    ComPtr<IEnumConnections> connections;
    ASSERT_HR(S_OK, point->EnumConnections(connections.ReleaseAndGetAddressOf()));
    // Takes the second sink off the point after the enumerator was made.
    point->Unadvise(2);  // the snapshot keeps it
    CONNECTDATA data[3] = {};
    ULONG fetched = 0;
    EXPECT_HR(E_POINTER, connections->Next(2, data, nullptr)) << "more than one needs a count";
    // The refused call above has not moved the enumerator: it still starts with cookie 1.
    ASSERT_HR(S_OK, connections->Next(1, data, nullptr));
    EXPECT_EQ(1u, data[0].dwCookie);
    // Next hands out each sink with a reference that the caller must release; otherwise the final
    // count would not come back to 1.
    data[0].pUnk->Release();
    EXPECT_HR(S_OK, connections->Skip(1));
    ComPtr<IEnumConnections> copy;
    // Cookie 1 has been read and 2 skipped, so the original and its copy both stand before 3.
    ASSERT_HR(S_OK, connections->Clone(copy.ReleaseAndGetAddressOf()));
    // Three are asked for and one is left: S_FALSE with a count of 1 is a partial result, and
    // data[0] is valid.
    EXPECT_HR(S_FALSE, connections->Next(3, data, &fetched));
    ASSERT_EQ(1u, fetched);
    EXPECT_EQ(3u, data[0].dwCookie);
    data[0].pUnk->Release();
    EXPECT_HR(S_FALSE, connections->Skip(1));
    EXPECT_HR(S_OK, connections->Reset());
    EXPECT_HR(S_OK, connections->Next(3, data, &fetched));
    // Cookie 2 is still listed although its sink was removed from the point.
    EXPECT_EQ((std::vector<DWORD>{1, 2, 3}),
              (std::vector<DWORD>{data[0].dwCookie, data[1].dwCookie, data[2].dwCookie}));
    for (CONNECTDATA& d : data) d.pUnk->Release();
    EXPECT_HR(S_OK, copy->Next(1, data, nullptr)) << "the clone goes on where it was made";
    EXPECT_EQ(3u, data[0].dwCookie);
    data[0].pUnk->Release();
    // Both enumerators must go before the count is read. The point gave up this sink at
    // Unadvise(2), so only they can still hold it.
    copy.Reset();
    connections.Reset();
    EXPECT_EQ(1, sinks[1].refs) << "the snapshots let go of the removed sink";
}

}  // namespace
