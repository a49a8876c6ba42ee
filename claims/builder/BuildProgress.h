#pragma once

#include <QString>

// How a claim build shows how far it is, without knowing about windows: the progress window's two
// gauges (receivers of the file, claims of the current billing provider) and its caption line.
class BuildProgress {
public:
    virtual ~BuildProgress() = default;
    virtual void show(const QString &label) = 0;      // the build starts
    virtual void setTotalMaximum(int receivers) = 0;
    virtual void stepTotal() = 0;                     // one receiver done
    virtual void resetCurrent() = 0;
    virtual void setCurrentMaximum(int claims) = 0;
    virtual void stepCurrent() = 0;                   // one claim done
    virtual void close() = 0;                         // the build is over
};

// For callers that show nothing.
class NoBuildProgress final : public BuildProgress {
public:
    void show(const QString &) override {}
    void setTotalMaximum(int) override {}
    void stepTotal() override {}
    void resetCurrent() override {}
    void setCurrentMaximum(int) override {}
    void stepCurrent() override {}
    void close() override {}
};
