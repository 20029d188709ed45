#pragma once

// How car models follow the game's quality setting. The quality manager derives from
// QualityNotifier (a component in the scene); a car model finds it by type, listens while it
// lives, and shows its blob shadow only in low quality, where the simple shadow stands in for
// the real ones. With no quality manager in the scene, models keep their blob shadows off.

class QualityChangeListener {
public:
    virtual ~QualityChangeListener() = default;
    virtual void OnQualityChange(bool isLowQuality) = 0;
};

class QualityNotifier {
public:
    virtual ~QualityNotifier() = default;
    virtual bool IsLowQuality() const = 0;
    // A listener is added once however often it is added, and told of every later change
    // until it is removed.
    virtual void AddQualityListener(QualityChangeListener& listener) = 0;
    virtual void RemoveQualityListener(QualityChangeListener& listener) = 0;
};
