#include "SettingsFileWriter.h"

#include "Engine/Models/FileIOUtils.h"

namespace kelvane::standalone
{
namespace
{
// The framework's own XML form of a properties file: each value an element,
// its text as an attribute or, where it is XML itself, a child.
juce::String textOf(juce::PropertiesFile& settings)
{
    juce::XmlElement document("PROPERTIES");
    const auto& properties = settings.getAllProperties();

    for (int i = 0; i < properties.size(); ++i)
    {
        auto* element = document.createNewChildElement("VALUE");
        element->setAttribute("name", properties.getAllKeys()[i]);

        if (auto child = juce::parseXML(properties.getAllValues()[i]))
            element->addChildElement(child.release());
        else
            element->setAttribute("val", properties.getAllValues()[i]);
    }

    return document.toString();
}
} // namespace

SettingsFileWriter::SettingsFileWriter(juce::PropertiesFile& settingsToWrite) : settings(settingsToWrite) {}

std::optional<juce::String> SettingsFileWriter::writeOwed()
{
    if (!settings.needsToBeSaved())
        return {};

    const auto folder = FileIOUtils::finalTarget(file()).getParentDirectory();

    if (const auto made = FileIOUtils::createDirectories(folder); made.failed())
        return made.getErrorMessage();

    const auto text = textOf(settings).toStdString();
    const auto error = FileIOUtils::replaceFileContent(file(), text.data(), text.size());

    if (error.isError())
        return error.info.isNotEmpty() ? error.info : error.getText();

    settings.setNeedsToBeSaved(false);
    return {};
}
} // namespace kelvane::standalone
