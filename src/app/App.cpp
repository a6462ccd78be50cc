#include "app/App.h"

#include "app/QtDialogs.h"

namespace {
App* runningApp = nullptr;
}

App::App() : dialogImpl(std::make_unique<QtDialogs>()) { runningApp = this; }

App::~App() {
  if (runningApp == this) runningApp = nullptr;
}

void App::setDialogs(std::unique_ptr<Dialogs> dialogs) { dialogImpl = std::move(dialogs); }

App* App::current() { return runningApp; }

App& app() { return *runningApp; }
