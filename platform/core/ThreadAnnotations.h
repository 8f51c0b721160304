// Annotations that tell clang's -Wthread-safety which lock guards which data and which
// functions take, need or must not hold a lock, so that the compiler checks what a comment
// would only claim. Ours, for both platforms; empty for compilers without the analysis.
//
//     class CQueue {
//         void Push(int value) DA_EXCLUDES(lock_);
//         void PushLocked(int value) DA_REQUIRES(lock_);
//         CMutex lock_;
//         std::vector<int> items_ DA_GUARDED_BY(lock_);
//     };
#pragma once

#if defined(__clang__)
#define DA_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define DA_THREAD_ANNOTATION(x)
#endif

// A type whose objects are locks; `name` appears in the warnings ("mutex", "critical
// section").
#define DA_CAPABILITY(name) DA_THREAD_ANNOTATION(capability(name))
// An object that holds a lock for its lifetime (a guard).
#define DA_SCOPED_CAPABILITY DA_THREAD_ANNOTATION(scoped_lockable)

// Data read or written only while the lock is held; for a pointer, the data it points to.
#define DA_GUARDED_BY(lock) DA_THREAD_ANNOTATION(guarded_by(lock))
#define DA_PT_GUARDED_BY(lock) DA_THREAD_ANNOTATION(pt_guarded_by(lock))

// A function that is called with the lock held, takes it, lets it go, may take it (true
// when it did), or must be called without it.
#define DA_REQUIRES(...) DA_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define DA_ACQUIRE(...) DA_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define DA_RELEASE(...) DA_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define DA_TRY_ACQUIRE(...) DA_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define DA_EXCLUDES(...) DA_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// A function that returns (a reference to) the lock named.
#define DA_RETURN_CAPABILITY(lock) DA_THREAD_ANNOTATION(lock_returned(lock))
// A function that checks at run time that the lock is held, and so lets the analysis
// assume it.
#define DA_ASSERT_CAPABILITY(lock) DA_THREAD_ANNOTATION(assert_capability(lock))
// A function whose locking the analysis cannot follow (a lock taken in one call and let go
// in another); its comment says why.
#define DA_NO_THREAD_SAFETY_ANALYSIS DA_THREAD_ANNOTATION(no_thread_safety_analysis)
