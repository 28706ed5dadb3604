/*
 * Runs the standalone's save and load of the plug-in state through a chooser, the file system and
 * the processor. askToSave and askToLoad each create one StateFileChooser held in chooser, so a
 * new request deletes, and so closes, any chooser still open. save and load report failures
 * through tell, a warning box tied to the window. Only a success is stored as the last file in the
 * holder's settings, which the next proposal starts from.
 */
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
// The framework's window needs the modules above first.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "StateFiles.h"

#include "Engine/Models/FileIOUtils.h"
#include "Engine/PluginProcessor.h"
#include "StateFileChooser.h"
#include "StateFileMessages.h"
#include "StateFileNames.h"

namespace kelvane::standalone
{
namespace
{
// The setting the framework's window kept the last state file in.
constexpr const char* lastFileKey = "lastStateFile";
} // namespace

StateFiles::StateFiles(juce::StandalonePluginHolder& holderToServe, juce::Component& windowToUse)
    : holder(holderToServe), window(windowToUse)
{
}

StateFiles::~StateFiles() = default;

void StateFiles::askToSave()
{
    chooser = std::make_unique<StateFileChooser>(
        StateFileChooser::Purpose::save,
        StateFileNames::forSave(lastFile(), StateFileNames::ofThisUser(JucePlugin_Name)),
        [this](const juce::File& file)
        {
            // The chooser leaves the member at once, so chooser is empty while save runs, and it
            // is destroyed as this call ends; an empty file means the box was closed.
            const auto done = std::move(chooser);
            if (file != juce::File())
                save(file);
        });
}

void StateFiles::askToLoad()
{
    chooser = std::make_unique<StateFileChooser>(
        StateFileChooser::Purpose::load,
        StateFileNames::forLoad(lastFile(), StateFileNames::ofThisUser(JucePlugin_Name)),
        [this](const juce::File& file)
        {
            // As for saving: the chooser is released first, and a closed box loads nothing.
            const auto done = std::move(chooser);
            if (file != juce::File())
                load(file);
        });
}

void StateFiles::save(const juce::File& file)
{
    // With no processor, nothing is written, shown or remembered.
    if (holder.processor == nullptr)
        return;

    juce::MemoryBlock data;
    holder.processor->getStateInformation(data);

    // On failure the box is shown and the remembered file stays as it was.
    if (const auto error = FileIOUtils::replaceFileContent(file, data.getData(), data.getSize()); error.isError())
    {
        const auto box = StateFileMessages::notSaved(file, error);
        tell(box.title, box.message);
        return;
    }
    remember(file);
}

void StateFiles::load(const juce::File& file)
{
    if (holder.processor == nullptr)
        return;

    // The result holds either the bytes or the error info, and is checked in that order.
    const auto content = FileIOUtils::loadFileAsData(file);
    if (const auto* error = std::get_if<FileIOUtils::ErrorInfo>(&content))
    {
        const auto box = StateFileMessages::notLoaded(file, *error, JucePlugin_Name);
        tell(box.title, box.message);
        return;
    }

    // The processor takes exactly the bytes this calls its state, whole.
    const auto& data = std::get<juce::MemoryBlock>(content);
    // Anything but a whole state (empty, damaged or not a state) is refused before the processor
    // sees it, so the processor keeps the state it had.
    if (const auto verdict = checkSavedState(data.getData(), data.getSize()); verdict != SavedStateVerdict::state)
    {
        const auto box = StateFileMessages::notLoaded(file, verdict, JucePlugin_Name);
        tell(box.title, box.message);
        return;
    }

    holder.processor->setStateInformation(data.getData(), static_cast<int>(data.getSize()));
    remember(file);
}

juce::File StateFiles::lastFile() const
{
    if (holder.settings == nullptr)
        return {};
    // A stored value that is not an absolute path gives the empty File, which forSave and forLoad
    // treat as nothing known.
    const auto path = holder.settings->getValue(lastFileKey);
    return juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
}

void StateFiles::remember(const juce::File& file)
{
    if (holder.settings != nullptr)
        holder.settings->setValue(lastFileKey, file.getFullPathName());
}

void StateFiles::tell(const juce::String& title, const juce::String& message)
{
    // The box is asynchronous and has no callback; associating it with the window places it over
    // that window.
    juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                     .withIconType(juce::MessageBoxIconType::WarningIcon)
                                     .withTitle(title)
                                     .withMessage(message)
                                     .withButton("OK")
                                     .withAssociatedComponent(&window),
                                 nullptr);
}
} // namespace kelvane::standalone
