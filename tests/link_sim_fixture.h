// The link against the in-process simulated component system on the virtual clock.
#pragma once

#include "link_fixture.h"

#include "sim/kestrel_system.h"

class LinkWithSimulator : public LinkFixture {
protected:
    std::unique_ptr<KestrelSystem> sim;

    // A fresh system; the link leaves the old one (closing on it) before it goes.
    void Start(SimLibrary lib = DemoLibrary()) {
        auto next = std::make_unique<KestrelSystem>(std::move(lib));
        Join(*next);
        sim = std::move(next);
    }
    void SetUp() override {
        LinkFixture::SetUp();
        Start();
    }
};
