// A small LV2 host of our own on lilv: it loads the built bundle as hosts do,
// talks to the plug-in through its control ports with patch messages, saves and
// restores its state through lilv, and reads the metadata hosts show.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#ifndef KELVANE_LV2_BUNDLE
#error "KELVANE_LV2_BUNDLE must name the built LV2 bundle"
#endif
#ifndef KELVANE_LV2_URI
#error "KELVANE_LV2_URI must name the plug-in's LV2 URI"
#endif
#ifndef KELVANE_EXPECTED_HOMEPAGE
#error "KELVANE_EXPECTED_HOMEPAGE must name the maker's homepage the metadata gives"
#endif

namespace
{

constexpr double sampleRate = 48000.0;
constexpr uint32_t blockSize = 256;
constexpr uint32_t atomCapacity = 16384;
// Bytes after the output sequence's capacity that the plug-in must leave as they are.
constexpr uint32_t guardBytes = 64;
constexpr uint8_t guardByte = 0xa5;

// The plug-in maps URIs on its own threads too.
class UridMap
{
public:
    UridMap()
    {
        mapFeatureData.handle = this;
        mapFeatureData.map = [](LV2_URID_Map_Handle h, const char* uri)
        { return static_cast<UridMap*>(h)->map(uri); };
        unmapFeatureData.handle = this;
        unmapFeatureData.unmap = [](LV2_URID_Unmap_Handle h, LV2_URID urid)
        { return static_cast<UridMap*>(h)->unmap(urid); };
    }

    LV2_URID map(const char* uri)
    {
        const std::scoped_lock lock(mutex);
        const auto [it, added] = ids.try_emplace(uri, static_cast<LV2_URID>(uris.size() + 1));
        if (added)
            uris.push_back(std::make_unique<std::string>(uri));
        return it->second;
    }

    const char* unmap(LV2_URID urid)
    {
        const std::scoped_lock lock(mutex);
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1]->c_str() : nullptr;
    }

    LV2_URID_Map mapFeatureData{};
    LV2_URID_Unmap unmapFeatureData{};

private:
    std::mutex mutex;
    std::unordered_map<std::string, LV2_URID> ids;
    std::vector<std::unique_ptr<std::string>> uris;
};

// One patch message the plug-in wrote on its control output.
struct Answer
{
    LV2_URID type = 0;
    LV2_URID property = 0;          // patch:Set
    std::optional<float> value;     // patch:Set
    std::map<LV2_URID, float> body; // patch:Put
};

// What the plug-in wrote on its control output in one block, read as a host
// reads it, every size checked against where its container ends.
struct Output
{
    std::vector<Answer> answers;
    std::string problem; // the first thing a host could not read; empty if none
};

// Reads the patch messages of an output sequence of `capacity` bytes.
class OutputReader
{
public:
    explicit OutputReader(UridMap& u) : urids(u) {}

    Output read(const LV2_Atom_Sequence* sequence, uint32_t capacity)
    {
        Output output;
        if (sequence->atom.type != urids.map(LV2_ATOM__Sequence))
            return fail(output, "the output is not a sequence");
        if (sequence->atom.size < sizeof(LV2_Atom_Sequence_Body) ||
            lv2_atom_total_size(&sequence->atom) > capacity)
            return fail(output, "the sequence's size " + std::to_string(sequence->atom.size) +
                                    " does not fit its capacity " + std::to_string(capacity));
        // Every event is padded to whole 64-bit words, so the sequence is too.
        if (sequence->atom.size % sizeof(uint64_t) != 0)
            return fail(output, "a sequence not padded to 64-bit words");

        const auto* end = reinterpret_cast<const uint8_t*>(&sequence->body) + sequence->atom.size;
        int64_t lastFrame = 0;
        LV2_ATOM_SEQUENCE_FOREACH(sequence, event)
        {
            const auto* start = reinterpret_cast<const uint8_t*>(event);
            if (start + sizeof(LV2_Atom_Event) > end)
                return fail(output, "a frame time with no event after it");
            if (start + sizeof(LV2_Atom_Event) + event->body.size > end)
                return fail(output, "an event longer than the sequence");
            // Events of a sequence are in time order, inside the block.
            if (event->time.frames < lastFrame || event->time.frames >= static_cast<int64_t>(blockSize))
                return fail(output, "an event at frame " + std::to_string(event->time.frames));
            lastFrame = event->time.frames;

            if (event->body.type != urids.map(LV2_ATOM__Object))
                return fail(output, "an event that is not an object");
            const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
            Answer answer;
            if (!readObject(object, answer, output.problem))
                return output;
            output.answers.push_back(std::move(answer));
        }
        return output;
    }

private:
    static Output& fail(Output& output, std::string problem)
    {
        output.problem = std::move(problem);
        return output;
    }

    // An object's properties, each whole inside it.
    bool properties(const LV2_Atom_Object* object, std::map<LV2_URID, const LV2_Atom*>& result,
                    std::string& problem)
    {
        if (object->atom.size < sizeof(LV2_Atom_Object_Body))
        {
            problem = "an object shorter than its header";
            return false;
        }
        const auto* end = reinterpret_cast<const uint8_t*>(&object->body) + object->atom.size;
        LV2_ATOM_OBJECT_FOREACH(object, property)
        {
            const auto* start = reinterpret_cast<const uint8_t*>(property);
            if (start + sizeof(LV2_Atom_Property_Body) > end ||
                start + sizeof(LV2_Atom_Property_Body) + property->value.size > end)
            {
                problem = "an object cut off in a property";
                return false;
            }
            if (!result.emplace(property->key, &property->value).second)
            {
                problem = "an object with a key twice";
                return false;
            }
        }
        return true;
    }

    bool isFloat(const LV2_Atom* atom) const
    {
        return atom != nullptr && atom->type == urids.map(LV2_ATOM__Float) && atom->size == sizeof(float);
    }

    bool readObject(const LV2_Atom_Object* object, Answer& answer, std::string& problem)
    {
        std::map<LV2_URID, const LV2_Atom*> props;
        if (!properties(object, props, problem))
            return false;
        answer.type = object->body.otype;
        const auto valueOf = [&](const char* uri) -> const LV2_Atom*
        {
            const auto it = props.find(urids.map(uri));
            return it == props.end() ? nullptr : it->second;
        };

        if (answer.type == urids.map(LV2_PATCH__Set))
        {
            const LV2_Atom* property = valueOf(LV2_PATCH__property);
            const LV2_Atom* value = valueOf(LV2_PATCH__value);
            if (props.size() != 2 || property == nullptr || property->type != urids.map(LV2_ATOM__URID) ||
                property->size != sizeof(LV2_URID) || !isFloat(value))
            {
                problem = "a patch:Set without exactly a property and a float value";
                return false;
            }
            answer.property = reinterpret_cast<const LV2_Atom_URID*>(property)->body;
            answer.value = reinterpret_cast<const LV2_Atom_Float*>(value)->body;
        }
        else if (answer.type == urids.map(LV2_PATCH__Put))
        {
            const LV2_Atom* body = valueOf(LV2_PATCH__body);
            if (props.size() != 1 || body == nullptr || body->type != urids.map(LV2_ATOM__Object))
            {
                problem = "a patch:Put without exactly a body";
                return false;
            }
            std::map<LV2_URID, const LV2_Atom*> values;
            if (!properties(reinterpret_cast<const LV2_Atom_Object*>(body), values, problem))
                return false;
            for (const auto& [key, value] : values)
            {
                if (!isFloat(value))
                {
                    problem =
                        std::string("a patch:Put whose value of ") + urids.unmap(key) + " is not a float";
                    return false;
                }
                answer.body[key] = reinterpret_cast<const LV2_Atom_Float*>(value)->body;
            }
        }
        return true;
    }

    UridMap& urids;
};

// A parameter as the bundle's metadata declares it.
struct Parameter
{
    std::string uri;
    LV2_URID urid = 0;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float defaultValue = 0.0f;

    // A value at `share` of the range, on a whole number.
    float valueAt(double share) const
    {
        return static_cast<float>(std::round(minimum + share * (maximum - minimum)));
    }

    float tolerance() const { return 1.0e-4f * (maximum - minimum); }
};

class HostWorld
{
public:
    explicit HostWorld(const char* bundleFolder = KELVANE_LV2_BUNDLE, const char* pluginUri = KELVANE_LV2_URI)
        : world(lilv_world_new())
    {
        // The built bundle only, not whatever copy is installed for the user.
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, (std::string(bundleFolder) + "/").c_str());
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);

        LilvNode* uri = lilv_new_uri(world, pluginUri);
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);

        // lilv reads the plug-in's data file when first asked about the plug-in.
        if (plugin != nullptr && !lilv_plugin_verify(plugin))
            plugin = nullptr;
    }

    ~HostWorld() { lilv_world_free(world); }

    HostWorld(const HostWorld&) = delete;
    HostWorld& operator=(const HostWorld&) = delete;

    std::optional<float> number(const LilvNode* subject, const char* predicate) const
    {
        LilvNode* p = lilv_new_uri(world, predicate);
        LilvNode* value = lilv_world_get(world, subject, p, nullptr);
        lilv_node_free(p);
        std::optional<float> result;
        if (value != nullptr && (lilv_node_is_float(value) || lilv_node_is_int(value)))
            result = lilv_node_as_float(value);
        lilv_node_free(value);
        return result;
    }

    // The plug-in's patch properties with their declared ranges.
    std::vector<Parameter> parameters(UridMap& urids) const
    {
        std::vector<Parameter> result;
        LilvNode* writable = lilv_new_uri(world, LV2_PATCH__writable);
        LilvNodes* nodes = lilv_world_find_nodes(world, lilv_plugin_get_uri(plugin), writable, nullptr);
        LILV_FOREACH(nodes, i, nodes)
        {
            const LilvNode* node = lilv_nodes_get(nodes, i);
            Parameter p;
            p.uri = lilv_node_as_uri(node);
            p.urid = urids.map(p.uri.c_str());
            p.minimum = number(node, LV2_CORE__minimum).value_or(NAN);
            p.maximum = number(node, LV2_CORE__maximum).value_or(NAN);
            p.defaultValue = number(node, LV2_CORE__default).value_or(NAN);
            result.push_back(p);
        }
        lilv_nodes_free(nodes);
        lilv_node_free(writable);
        return result;
    }

    LilvWorld* world;
    const LilvPlugin* plugin = nullptr;
};

// One running instance with its ports connected as a host connects them.
class Instance
{
public:
    Instance(HostWorld& w, UridMap& u) : lilv(w), urids(u)
    {
        const LV2_URID intType = urids.map(LV2_ATOM__Int);
        options = {
            {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__minBlockLength), sizeof(int32_t), intType,
             &minBlock},
            {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), intType,
             &maxBlock},
            {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__sequenceSize), sizeof(int32_t), intType,
             &sequenceSize},
            {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
        };

        mapFeature = {LV2_URID__map, &urids.mapFeatureData};
        unmapFeature = {LV2_URID__unmap, &urids.unmapFeatureData};
        optionsFeature = {LV2_OPTIONS__options, options.data()};
        boundedFeature = {LV2_BUF_SIZE__boundedBlockLength, nullptr};
        features = {&mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr};

        instance = lilv_plugin_instantiate(lilv.plugin, sampleRate, features.data());
        if (instance == nullptr)
            return;

        LilvNode* audio = lilv_new_uri(lilv.world, LV2_CORE__AudioPort);
        LilvNode* control = lilv_new_uri(lilv.world, LV2_CORE__ControlPort);
        LilvNode* atom = lilv_new_uri(lilv.world, LV2_ATOM__AtomPort);
        LilvNode* input = lilv_new_uri(lilv.world, LV2_CORE__InputPort);

        const uint32_t count = lilv_plugin_get_num_ports(lilv.plugin);
        audioBuffers.resize(count);
        controlValues.assign(count, 0.0f);
        for (uint32_t index = 0; index < count; ++index)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index(lilv.plugin, index);
            const bool isInput = lilv_port_is_a(lilv.plugin, port, input);
            if (lilv_port_is_a(lilv.plugin, port, audio))
            {
                audioBuffers[index].assign(blockSize, 0.0f);
                lilv_instance_connect_port(instance, index, audioBuffers[index].data());
            }
            else if (lilv_port_is_a(lilv.plugin, port, atom))
            {
                auto& buffer = isInput ? controlIn : controlOut;
                buffer.assign((atomCapacity + guardBytes) / sizeof(uint64_t), 0);
                lilv_instance_connect_port(instance, index, buffer.data());
            }
            else if (lilv_port_is_a(lilv.plugin, port, control))
            {
                LilvNode* def = nullptr;
                lilv_port_get_range(lilv.plugin, port, &def, nullptr, nullptr);
                if (def != nullptr)
                    controlValues[index] = lilv_node_as_float(def);
                lilv_node_free(def);
                lilv_instance_connect_port(instance, index, &controlValues[index]);
            }
        }
        lilv_node_free(audio);
        lilv_node_free(control);
        lilv_node_free(atom);
        lilv_node_free(input);

        lilv_instance_activate(instance);
    }

    ~Instance()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate(instance);
            lilv_instance_free(instance);
        }
    }

    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool valid() const { return instance != nullptr && !controlIn.empty() && !controlOut.empty(); }

    // One message of a block, written into the input sequence.
    using Message = std::function<void(LV2_Atom_Forge&)>;

    // Runs one block that carries `messages` and returns what the plug-in wrote
    // on its control output in that block.
    std::vector<Answer> run(const std::vector<Message>& messages)
    {
        auto output = runWithCapacity(messages, atomCapacity - sizeof(LV2_Atom));
        EXPECT_EQ(output.problem, "");
        return std::move(output.answers);
    }

    // The same with an output sequence of `capacity` bytes, the atom's header
    // among them, followed by bytes the plug-in must not touch.
    Output runWithCapacity(const std::vector<Message>& messages, uint32_t capacity)
    {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, &urids.mapFeatureData);
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(controlIn.data()), atomCapacity);
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        int64_t frame = 0;
        for (const auto& message : messages)
        {
            lv2_atom_forge_frame_time(&forge, frame);
            message(forge);
            frame = std::min<int64_t>(frame + 17, blockSize - 1);
        }
        lv2_atom_forge_pop(&forge, &sequence);

        // The output starts as an empty chunk of the capacity. Some plug-ins
        // read its size as the space after the header, others as the whole
        // space; the strict reading holds for us.
        auto* bytes = reinterpret_cast<uint8_t*>(controlOut.data());
        std::fill(bytes, bytes + atomCapacity + guardBytes, guardByte);
        auto* out = reinterpret_cast<LV2_Atom*>(bytes);
        out->size = capacity;
        out->type = urids.map(LV2_ATOM__Chunk);

        lilv_instance_run(instance, blockSize);

        auto output = OutputReader(urids).read(reinterpret_cast<const LV2_Atom_Sequence*>(bytes), capacity);
        uint8_t* const guardEnd = bytes + atomCapacity + guardBytes;
        if (std::find_if(bytes + capacity, guardEnd, [](uint8_t b) { return b != guardByte; }) != guardEnd)
            output.problem +=
                output.problem.empty() ? "it wrote past its capacity" : ", and it wrote past its capacity";
        return output;
    }

    LilvInstance* get() const { return instance; }

    // The value of an input control port, for the saved state.
    const void* portValue(const char* symbol, uint32_t* size, uint32_t* type)
    {
        LilvNode* name = lilv_new_string(lilv.world, symbol);
        const LilvPort* port = lilv_plugin_get_port_by_symbol(lilv.plugin, name);
        lilv_node_free(name);
        if (port == nullptr)
            return nullptr;
        *size = sizeof(float);
        *type = urids.map(LV2_ATOM__Float);
        return &controlValues[lilv_port_get_index(lilv.plugin, port)];
    }

    std::vector<float> controlValues;

private:
    HostWorld& lilv;
    UridMap& urids;
    const int32_t minBlock = 0;
    const int32_t maxBlock = blockSize;
    const int32_t sequenceSize = atomCapacity;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature{}, unmapFeature{}, optionsFeature{}, boundedFeature{};
    std::vector<const LV2_Feature*> features;
    LilvInstance* instance = nullptr;
    std::vector<std::vector<float>> audioBuffers;
    std::vector<uint64_t> controlIn, controlOut;
};

// The plug-in's shared settings file lands in a folder of the test's own.
class SettingsFolder : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/kelvane-lilv-host-XXXXXX";
        if (const char* made = mkdtemp(pattern))
        {
            folder = made;
            setenv("XDG_CONFIG_HOME", made, 1);
        }
    }

    void TearDown() override
    {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

private:
    std::string folder;
};

const auto* const settingsFolder = ::testing::AddGlobalTestEnvironment(new SettingsFolder);

class LV2PatchGet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(lilv.plugin, nullptr) << "no plug-in " KELVANE_LV2_URI " in " KELVANE_LV2_BUNDLE;
        parameters = lilv.parameters(urids);
        // Gain, low pass and delay of the ambience, and the output gain.
        ASSERT_EQ(parameters.size(), 4u) << "the bundle's patch properties";
        for (const auto& p : parameters)
        {
            ASSERT_LT(p.minimum, p.maximum) << p.uri;
            ASSERT_GE(p.defaultValue, p.minimum) << p.uri;
            ASSERT_LE(p.defaultValue, p.maximum) << p.uri;
        }
    }

    Instance::Message get(std::optional<LV2_URID> property = std::nullopt)
    {
        return [this, property](LV2_Atom_Forge& forge)
        {
            LV2_Atom_Forge_Frame frame;
            lv2_atom_forge_object(&forge, &frame, 0, urids.map(LV2_PATCH__Get));
            if (property)
            {
                lv2_atom_forge_key(&forge, urids.map(LV2_PATCH__property));
                lv2_atom_forge_urid(&forge, *property);
            }
            lv2_atom_forge_pop(&forge, &frame);
        };
    }

    Instance::Message set(LV2_URID property, float value)
    {
        return [this, property, value](LV2_Atom_Forge& forge)
        {
            LV2_Atom_Forge_Frame frame;
            lv2_atom_forge_object(&forge, &frame, 0, urids.map(LV2_PATCH__Set));
            lv2_atom_forge_key(&forge, urids.map(LV2_PATCH__property));
            lv2_atom_forge_urid(&forge, property);
            lv2_atom_forge_key(&forge, urids.map(LV2_PATCH__value));
            lv2_atom_forge_float(&forge, value);
            lv2_atom_forge_pop(&forge, &frame);
        };
    }

    // Sets every parameter to its value at `share` of its range.
    void setAll(Instance& instance, double share)
    {
        std::vector<Instance::Message> sets;
        for (const auto& p : parameters)
            sets.push_back(set(p.urid, p.valueAt(share)));
        instance.run(sets);
    }

    std::vector<float> valuesAt(double share) const
    {
        std::vector<float> values;
        for (const auto& p : parameters)
            values.push_back(p.valueAt(share));
        return values;
    }

    std::vector<float> defaults() const
    {
        std::vector<float> values;
        for (const auto& p : parameters)
            values.push_back(p.defaultValue);
        return values;
    }

    // A Get without a property, alone in its block, gets one patch:Put in that
    // block whose body holds every property with the expected value.
    void expectPutOfAll(Instance& instance, const std::vector<float>& expected, const char* when)
    {
        SCOPED_TRACE(when);
        const auto answers = instance.run({get()});
        std::vector<const Answer*> puts;
        for (const auto& a : answers)
            if (a.type == urids.map(LV2_PATCH__Put))
                puts.push_back(&a);
        ASSERT_EQ(puts.size(), 1u) << "a Get without a property was not answered with one patch:Put";

        const auto& body = puts.front()->body;
        EXPECT_EQ(body.size(), parameters.size());
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            const auto& p = parameters[i];
            const auto it = body.find(p.urid);
            ASSERT_NE(it, body.end()) << p.uri << " is missing from the patch:Put";
            EXPECT_NEAR(it->second, expected[i], p.tolerance()) << p.uri;
        }
    }

    // Gets of single properties, with one of a property the plug-in does not
    // have among them, in one block: one patch:Set of each known property.
    void expectSetOfEach(Instance& instance, const std::vector<float>& expected, const char* when)
    {
        SCOPED_TRACE(when);
        std::vector<Instance::Message> gets;
        for (const auto& p : parameters)
            gets.push_back(get(p.urid));
        gets.push_back(get(urids.map(KELVANE_LV2_URI ":NoSuchParameter")));

        const auto answers = instance.run(gets);
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            const auto& p = parameters[i];
            std::vector<float> values;
            for (const auto& a : answers)
                if (a.type == urids.map(LV2_PATCH__Set) && a.property == p.urid && a.value)
                    values.push_back(*a.value);
            ASSERT_EQ(values.size(), 1u) << "a Get of " << p.uri << " was not answered with one patch:Set";
            EXPECT_NEAR(values.front(), expected[i], p.tolerance()) << p.uri;
        }
        for (const auto& a : answers)
            EXPECT_NE(a.property, urids.map(KELVANE_LV2_URI ":NoSuchParameter"));
    }

    // The state as a host saves it into a session and reads it back.
    LilvState* saveState(Instance& instance)
    {
        LilvState* state = lilv_state_new_from_instance(
            lilv.plugin, instance.get(), &urids.mapFeatureData, nullptr, nullptr, nullptr, nullptr,
            [](const char* symbol, void* data, uint32_t* size, uint32_t* type) -> const void*
            { return static_cast<Instance*>(data)->portValue(symbol, size, type); },
            &instance, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
        if (state == nullptr)
            return nullptr;

        char* text = lilv_state_to_string(lilv.world, &urids.mapFeatureData, &urids.unmapFeatureData, state,
                                          "urn:kelvane:test-session", nullptr);
        lilv_state_free(state);
        if (text == nullptr)
            return nullptr;
        LilvState* reread = lilv_state_new_from_string(lilv.world, &urids.mapFeatureData, text);
        lilv_free(text);
        return reread;
    }

    UridMap urids;
    HostWorld lilv;
    std::vector<Parameter> parameters;
};

TEST_F(LV2PatchGet, FreshInstanceAnswersBothForms)
{
    Instance instance(lilv, urids);
    ASSERT_TRUE(instance.valid());

    expectPutOfAll(instance, defaults(), "fresh instance");
    expectSetOfEach(instance, defaults(), "fresh instance");

    // A Get in the block of a Set answers with the value just set.
    std::vector<Instance::Message> messages;
    for (const auto& p : parameters)
        messages.push_back(set(p.urid, p.valueAt(0.3)));
    messages.push_back(get());
    const auto answers = instance.run(messages);
    const auto put = std::find_if(answers.begin(), answers.end(),
                                  [&](const Answer& a) { return a.type == urids.map(LV2_PATCH__Put); });
    ASSERT_NE(put, answers.end());
    for (const auto& p : parameters)
    {
        const auto it = put->body.find(p.urid);
        ASSERT_NE(it, put->body.end()) << p.uri;
        EXPECT_NEAR(it->second, p.valueAt(0.3), p.tolerance()) << p.uri;
    }

    // A Get about another subject is not about this plug-in.
    const auto other =
        instance.run({[this](LV2_Atom_Forge& forge)
                      {
                          LV2_Atom_Forge_Frame frame;
                          lv2_atom_forge_object(&forge, &frame, 0, urids.map(LV2_PATCH__Get));
                          lv2_atom_forge_key(&forge, urids.map(LV2_PATCH__subject));
                          lv2_atom_forge_urid(&forge, urids.map("urn:kelvane:test-another-plugin"));
                          lv2_atom_forge_pop(&forge, &frame);
                      }});
    for (const auto& a : other)
    {
        EXPECT_NE(a.type, urids.map(LV2_PATCH__Put));
        EXPECT_NE(a.type, urids.map(LV2_PATCH__Set));
    }
}

TEST_F(LV2PatchGet, AnswersAfterStateRestore)
{
    Instance saved(lilv, urids);
    ASSERT_TRUE(saved.valid());
    setAll(saved, 0.75);
    expectPutOfAll(saved, valuesAt(0.75), "before saving");

    LilvState* state = saveState(saved);
    ASSERT_NE(state, nullptr);
    const auto restore = [&](Instance& instance)
    {
        lilv_state_restore(
            state, instance.get(), [](const char*, void*, const void*, uint32_t, uint32_t) {}, nullptr, 0,
            nullptr);
    };

    // Into the instance it came from, after its values moved on.
    setAll(saved, 0.25);
    restore(saved);
    expectPutOfAll(saved, valuesAt(0.75), "restored into the same instance");
    expectSetOfEach(saved, valuesAt(0.75), "restored into the same instance");

    // Into a new instance, as a host reloading a session does.
    Instance reloaded(lilv, urids);
    ASSERT_TRUE(reloaded.valid());
    restore(reloaded);
    expectPutOfAll(reloaded, valuesAt(0.75), "restored into a new instance");
    expectSetOfEach(reloaded, valuesAt(0.75), "restored into a new instance");

    lilv_state_free(state);
}

// A host's output sequence may be too small for what the plug-in has to say in
// a block. Whatever its capacity, the output parses, nothing is written past it,
// and every answer or announcement arrives whole, at the latest in a block with
// room for it.
class LV2OutputCapacity : public LV2PatchGet
{
protected:
    static constexpr uint32_t smallest = 16; // an empty sequence
    static constexpr uint32_t largest = 600; // room for everything at once
    static constexpr int blocksAtCapacity = 3;

    // What a host has heard once everything asked got through.
    struct Heard
    {
        std::optional<std::vector<float>> put;  // one patch:Put of every property
        std::optional<std::vector<float>> sets; // patch:Sets of each property, the last one with this value
    };

    struct Round
    {
        std::vector<Instance::Message> messages; // in the round's first block
        Heard expected;
    };

    Output runWithRoom(Instance& instance, const std::vector<Instance::Message>& messages = {})
    {
        return instance.runWithCapacity(messages, atomCapacity - sizeof(LV2_Atom));
    }

    // Runs blocks with room until the plug-in has nothing more to say.
    void drain(Instance& instance)
    {
        for (int block = 0; block < 4; ++block)
            if (runWithRoom(instance).answers.empty())
                return;
        ADD_FAILURE() << "the plug-in keeps talking";
    }

    std::string missing(const std::vector<Answer>& heard, const Heard& expected)
    {
        std::vector<const Answer*> puts;
        std::map<LV2_URID, float> lastSet;
        for (const auto& a : heard)
        {
            if (a.type == urids.map(LV2_PATCH__Put))
                puts.push_back(&a);
            else if (a.type == urids.map(LV2_PATCH__Set) && a.value)
                lastSet[a.property] = *a.value;
        }

        if (puts.size() != (expected.put ? 1u : 0u))
            return std::to_string(puts.size()) + " patch:Put heard";
        for (size_t i = 0; expected.put && i < parameters.size(); ++i)
        {
            const auto& p = parameters[i];
            const auto it = puts.front()->body.find(p.urid);
            if (it == puts.front()->body.end() || std::abs(it->second - (*expected.put)[i]) > p.tolerance())
                return "the patch:Put's value of " + p.uri + " is missing or wrong";
        }
        if (puts.size() == 1 && puts.front()->body.size() != parameters.size())
            return "the patch:Put has other properties";

        if (!expected.sets)
            return lastSet.empty() ? "" : "a patch:Set not asked for";
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            const auto& p = parameters[i];
            const auto it = lastSet.find(p.urid);
            if (it == lastSet.end() || std::abs(it->second - (*expected.sets)[i]) > p.tolerance())
                return "the patch:Set of " + p.uri + " is missing or wrong";
        }
        return lastSet.size() == parameters.size() ? "" : "a patch:Set of another property";
    }

    // Each capacity in turn on one instance: `makeRound` prepares the instance
    // and says what the round's first block carries and what must be heard.
    void checkEveryCapacity(Instance& instance, const std::function<Round()>& makeRound)
    {
        std::map<std::string, std::vector<uint32_t>> failures; // problem: capacities
        for (uint32_t capacity = smallest; capacity <= largest; ++capacity)
        {
            drain(instance);
            const Round round = makeRound();
            std::vector<Answer> heard;
            std::string problem;
            for (int block = 0; block < blocksAtCapacity && problem.empty(); ++block)
            {
                auto output = instance.runWithCapacity(
                    block == 0 ? round.messages : std::vector<Instance::Message>{}, capacity);
                problem = output.problem;
                heard.insert(heard.end(), output.answers.begin(), output.answers.end());
                if (problem.empty() && block == 0 && capacity == largest)
                    problem = missing(heard, round.expected);
            }
            if (problem.empty())
            {
                auto output = runWithRoom(instance);
                problem = output.problem;
                heard.insert(heard.end(), output.answers.begin(), output.answers.end());
            }
            if (problem.empty())
                problem = missing(heard, round.expected);
            if (!problem.empty())
                failures[problem].push_back(capacity);
        }

        for (const auto& [problem, capacities] : failures)
        {
            std::ostringstream list;
            for (size_t i = 0; i < capacities.size(); ++i)
            {
                // Runs of capacities as first-last.
                size_t last = i;
                while (last + 1 < capacities.size() && capacities[last + 1] == capacities[last] + 1)
                    ++last;
                list << (i == 0 ? "" : ", ") << capacities[i];
                if (last > i)
                    list << "-" << capacities[last];
                i = last;
            }
            ADD_FAILURE() << problem << " at capacities " << list.str();
        }
    }
};

TEST_F(LV2OutputCapacity, GetOfAllValues)
{
    Instance instance(lilv, urids);
    ASSERT_TRUE(instance.valid());
    checkEveryCapacity(instance, [&] { return Round{{get()}, {defaults(), std::nullopt}}; });
}

TEST_F(LV2OutputCapacity, SetsWithGetsOfAllAndOfEach)
{
    Instance instance(lilv, urids);
    ASSERT_TRUE(instance.valid());
    double share = 0.4;
    checkEveryCapacity(instance,
                       [&]
                       {
                           // Values other than the last round's, so its answers cannot pass for this one's.
                           share = 1.0 - share;
                           Round round;
                           for (const auto& p : parameters)
                               round.messages.push_back(set(p.urid, p.valueAt(share)));
                           round.messages.push_back(get());
                           for (const auto& p : parameters)
                               round.messages.push_back(get(p.urid));
                           round.expected = {valuesAt(share), valuesAt(share)};
                           return round;
                       });
}

// The plug-in's own announcements of changed values, after a state restore.
TEST_F(LV2OutputCapacity, AnnouncementsAfterRestore)
{
    Instance saved(lilv, urids);
    ASSERT_TRUE(saved.valid());
    setAll(saved, 0.75);
    LilvState* state = saveState(saved);
    ASSERT_NE(state, nullptr);

    Instance instance(lilv, urids);
    ASSERT_TRUE(instance.valid());
    checkEveryCapacity(instance,
                       [&]
                       {
                           setAll(instance, 0.25);
                           drain(instance);
                           lilv_state_restore(
                               state, instance.get(),
                               [](const char*, void*, const void*, uint32_t, uint32_t) {}, nullptr, 0,
                               nullptr);
                           return Round{{}, {std::nullopt, valuesAt(0.75)}};
                       });
    lilv_state_free(state);
}

// A state-changed note (state:StateChanged) that does not fit the block's
// output sequence stays due and arrives whole, once, in a later block with
// room, whatever the capacity. The probe plug-in's state changes with each Set
// of its one parameter.
TEST(LV2StateChangedNote, WaitsForABlockWithRoom)
{
    UridMap urids;
    HostWorld probe(KELVANE_STATE_NOTE_BUNDLE, KELVANE_STATE_NOTE_URI);
    ASSERT_NE(probe.plugin, nullptr) << "no plug-in " KELVANE_STATE_NOTE_URI " in " KELVANE_STATE_NOTE_BUNDLE;
    const auto parameters = probe.parameters(urids);
    ASSERT_EQ(parameters.size(), 1u);
    Instance instance(probe, urids);
    ASSERT_TRUE(instance.valid());

    const auto stateChanged = urids.map(LV2_STATE__StateChanged);
    const auto withRoom = atomCapacity - static_cast<uint32_t>(sizeof(LV2_Atom));
    std::map<std::string, std::vector<uint32_t>> failures; // problem: capacities
    float value = 0.0f;
    for (uint32_t capacity = 16; capacity <= 600; capacity += 8)
    {
        value = value > 0.5f ? 0.25f : 0.75f;
        const auto setNote = [&](LV2_Atom_Forge& forge)
        {
            LV2_Atom_Forge_Frame frame;
            lv2_atom_forge_object(&forge, &frame, 0, urids.map(LV2_PATCH__Set));
            lv2_atom_forge_key(&forge, urids.map(LV2_PATCH__property));
            lv2_atom_forge_urid(&forge, parameters.front().urid);
            lv2_atom_forge_key(&forge, urids.map(LV2_PATCH__value));
            lv2_atom_forge_float(&forge, value);
            lv2_atom_forge_pop(&forge, &frame);
        };

        // The round's first block carries the Set, then two more at the
        // capacity and one with room.
        int notes = 0;
        std::string problem;
        for (int block = 0; block < 4 && problem.empty(); ++block)
        {
            auto output = instance.runWithCapacity(block == 0 ? std::vector<Instance::Message>{setNote}
                                                              : std::vector<Instance::Message>{},
                                                   block < 3 ? capacity : withRoom);
            problem = output.problem;
            for (const auto& answer : output.answers)
                notes += answer.type == stateChanged ? 1 : 0;
        }
        if (problem.empty() && notes != 1)
            problem = std::to_string(notes) + " state-changed notes heard";
        if (!problem.empty())
            failures[problem].push_back(capacity);
    }
    for (const auto& [problem, capacities] : failures)
    {
        std::ostringstream list;
        for (const auto capacity : capacities)
            list << " " << capacity;
        ADD_FAILURE() << problem << " at capacities" << list.str();
    }
}

// What lv2info and hosts show of the maker: a real homepage, no address that
// is the metadata file itself.
TEST(LV2Metadata, MaintainerLinksAreRealOrAbsent)
{
    HostWorld lilv;
    ASSERT_NE(lilv.plugin, nullptr);

    const std::string bundle = lilv_node_as_uri(lilv_plugin_get_bundle_uri(lilv.plugin));
    const auto expectNotInBundle = [&](const LilvNode* node, const char* what)
    {
        if (node == nullptr)
            return;
        const std::string text = lilv_node_as_string(node);
        EXPECT_NE(text.rfind(bundle, 0), 0u) << what << " is the bundle's own file: " << text;
    };

    LilvNode* homepage = lilv_plugin_get_author_homepage(lilv.plugin);
    LilvNode* email = lilv_plugin_get_author_email(lilv.plugin);
    expectNotInBundle(homepage, "foaf:homepage");
    expectNotInBundle(email, "foaf:mbox");

    // A build without a documentation site gives no homepage at all.
    if (std::string(KELVANE_EXPECTED_HOMEPAGE).empty())
        EXPECT_EQ(homepage, nullptr) << lilv_node_as_string(homepage);
    else if (homepage == nullptr)
        ADD_FAILURE() << "no foaf:homepage for the maker";
    else
        EXPECT_STREQ(lilv_node_as_uri(homepage), KELVANE_EXPECTED_HOMEPAGE);
    // The product has no public address; one that is given is a mailto: IRI.
    if (email != nullptr)
        EXPECT_EQ(std::string(lilv_node_as_string(email)).rfind("mailto:", 0), 0u)
            << lilv_node_as_string(email);

    lilv_node_free(homepage);
    lilv_node_free(email);
}

} // namespace
