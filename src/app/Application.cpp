#include "app/Application.h"

#include "app/ApplicationMenus.h"
#include "app/FirstRunDefaults.h"
#include "audio/AudioServices.h"
#include "generator/Generator.h"
#include "generator/WindowControl.h"
#include "recorder/RecordRing.h"
#include "recorder/Recorder.h"

Application::Application(const ApplicationOptions& options, UserDialogs& dialogs,
                         std::unique_ptr<AudioServices> audio)
    : preferences_(options.preferencesPath),
      audio_(std::move(audio)),
      generator_(std::make_unique<Generator>()),
      recordRing_(std::make_unique<RecordRing>()),
      recorder_(std::make_unique<Recorder>(*recordRing_))
{
    generator_->recordRing.store(recordRing_.get());
    windowControl_ = std::make_unique<WindowControl>(
        GeneratorWindowServices{preferences_, dialogs, *generator_, *recorder_, *audio_, runLoop_, WriteFirstRunDefaults});
    BuildApplicationMenus(*windowControl_);
    windowControl_->awakeFromNib();
}

Application::~Application() = default;
