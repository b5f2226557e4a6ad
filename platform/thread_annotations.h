// Clang's thread-safety analysis (-Wthread-safety): which lock guards which
// state, and which functions need it held. Other compilers ignore them.
#ifndef VELTRANE_PLATFORM_THREAD_ANNOTATIONS_H_
#define VELTRANE_PLATFORM_THREAD_ANNOTATIONS_H_

#if defined(__clang__)
#define VELTRANE_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define VELTRANE_THREAD_ATTRIBUTE(x)
#endif

// On a class: its objects are locks.
#define CAPABILITY(name) VELTRANE_THREAD_ATTRIBUTE(capability(name))
// On a class: its objects hold a lock from construction to destruction.
#define SCOPED_CAPABILITY VELTRANE_THREAD_ATTRIBUTE(scoped_lockable)
// On a member: read and written only with the lock held.
#define GUARDED_BY(lock) VELTRANE_THREAD_ATTRIBUTE(guarded_by(lock))
// On a pointer member: what it points to is guarded by the lock.
#define PT_GUARDED_BY(lock) VELTRANE_THREAD_ATTRIBUTE(pt_guarded_by(lock))
// On a function: callers hold the lock(s) / must not hold them.
#define REQUIRES(...) \
  VELTRANE_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) VELTRANE_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
// On a function: it takes the lock(s) / lets them go.
#define ACQUIRE(...) VELTRANE_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define RELEASE(...) VELTRANE_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
// On a function: it checks that the lock is held and tells the analysis so.
#define ASSERT_CAPABILITY(lock) \
  VELTRANE_THREAD_ATTRIBUTE(assert_capability(lock))
// On a function whose locking the analysis cannot follow; say why beside it.
#define NO_THREAD_SAFETY_ANALYSIS \
  VELTRANE_THREAD_ATTRIBUTE(no_thread_safety_analysis)

#endif  // VELTRANE_PLATFORM_THREAD_ANNOTATIONS_H_
