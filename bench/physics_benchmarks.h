#pragma once
// The physics query benchmarks, each registered for 1,000 and 10,000 static
// boxes, by name so the summary can find their results.

namespace kestrel::bench {

inline constexpr int kSmallScene = 1000;
inline constexpr int kLargeScene = 10000;
inline constexpr int kProjectiles = 1000;  // short rays in one frame

// Ours (Physics::...) and the same query made directly on Bullet's world.
inline constexpr const char* kShortRayOurs = "short_ray_ours";
inline constexpr const char* kShortRayBullet = "short_ray_bullet";
inline constexpr const char* kLongRayOurs = "long_ray_ours";
inline constexpr const char* kLongRayBullet = "long_ray_bullet";
inline constexpr const char* kSweepOurs = "sphere_sweep_ours";
inline constexpr const char* kSweepBullet = "sphere_sweep_bullet";
inline constexpr const char* kOverlapOurs = "overlap_sphere_ours";
inline constexpr const char* kOverlapBullet = "overlap_sphere_bullet_aabb";
inline constexpr const char* kOverlapContactTest = "overlap_sphere_bullet_contacttest";
inline constexpr const char* kProjectileFrame = "projectile_frame_ours";

void registerPhysicsBenchmarks();

}  // namespace kestrel::bench
