#pragma once

// What the car's contacts need from the objects it meets and from its power-up holder. Each
// is a plain interface that the owning component also derives from; the car finds it by type
// on the object it touched (or, for the power-up holder, on its own object). When none is
// found, that part of the contact is skipped.

// A crown on the road.
class CollectableCrown {
public:
    virtual ~CollectableCrown() = default;
    // Starts the crown's own pick-up routine (the car drove through it).
    virtual void PickedUp() = 0;
    // Marks the crown as taken by the coin magnet; it then flies to the car by itself.
    virtual void SetCollected(bool collected) = 0;
    // True the first time it is asked, false after: a crown the magnet drew in and that then
    // reaches the car's own volume raises the coin event only once.
    virtual bool ClaimCoin() = 0;
};

// An object that breaks apart when the car drives into it.
class DestructableTarget {
public:
    virtual ~DestructableTarget() = default;
    virtual void Explode() = 0;
};

// A power-up box on the road; the power-up holder decides what it gives.
class PowerUpPickup {
public:
    virtual ~PowerUpPickup() = default;
};

// The car's power-up holder, as box contacts need it.
class PowerUpCollector {
public:
    virtual ~PowerUpCollector() = default;
    virtual void HitPowerUp(PowerUpPickup& box) = 0;
};

// The particle burst of an obstacle the car hits. A placed obstacle plays its display
// object's burst with the given amount; a traffic car plays its own burst.
class ObstacleHitParticles {
public:
    virtual ~ObstacleHitParticles() = default;
    virtual void PlayHitParticles(int amountOfParticles) = 0;
};
