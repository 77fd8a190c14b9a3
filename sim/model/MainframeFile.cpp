/*
 * Reads the mainframe description from YAML and writes it back out. Reader walks the tree from
 * Read down through ReadController, the frames, ReadModule and ReadFaults. It checks every mapping
 * against a fixed key list and every value's form and range, and stops at the first problem by
 * throwing DescriptionError as "name:line: what". ParseMainframe and ReadMainframeFile feed it
 * text and turn yaml-cpp errors into the same error. FormatMainframe and the Emit helpers write
 * the keys the reader accepts, leaving out faults that are not set.
 */
#include "model/MainframeFile.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "model/AttributeName.h"
#include "model/SerialText.h"
#include "values/SerialNumber.h"

namespace tavrel::sim {
namespace {

// Helper that knows the file name for messages.
class Reader {
 public:
  // The name is only the prefix of error messages, the path when called from ReadMainframeFile.
  explicit Reader(std::string name) : name_(std::move(name)) {}

  // yaml-cpp marks count lines from 0, so one is added; an undefined node, such as the result of
  // looking up an absent key, has no usable mark, so the line is left out.
  [[noreturn]] void Fail(const YAML::Node& node, const std::string& what) const {
    std::ostringstream out;
    out << name_;
    if (node.IsDefined() && node.Mark().line >= 0) out << ":" << node.Mark().line + 1;
    out << ": " << what;
    throw DescriptionError(out.str());
  }

  // Besides requiring a mapping, it refuses any key not in the list, so a misspelt key stops the
  // reading instead of being ignored.
  void OnlyKeys(const YAML::Node& map, const std::string& where,
                std::initializer_list<const char*> keys) const {
    if (!map.IsMap()) Fail(map, where + " must be a mapping");
    for (const auto& entry : map) {
      if (!entry.first.IsScalar()) Fail(entry.first, "keys in " + where + " must be plain words");
      const std::string key = entry.first.Scalar();
      if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; }))
        Fail(entry.first, "unknown key '" + key + "' in " + where);
    }
  }

  // Only a scalar is accepted, so a list or mapping where one value is expected fails with the key
  // named.
  std::string Text(const YAML::Node& node, const std::string& key) const {
    if (!node.IsScalar()) Fail(node, key + " must be a single value");
    return node.Scalar();
  }

  // Accepts decimal or 0x/0X hexadecimal; "0x1F" with max 0xFF gives 31 and "0x100" fails as out
  // of range. "0x" alone is too short for hex and then fails as decimal, because strtoull stops at
  // the x.
  std::uint64_t Number(const YAML::Node& node, const std::string& key, std::uint64_t max) const {
    const std::string text = Text(node, key);
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = text.c_str() + (hex ? 2 : 0);
    // strtoull would skip leading white space and turn "-1" into the largest value, so a sign or
    // space at the start is refused before it is called.
    if (*digits == '\0' || *digits == '-' || *digits == '+' || std::isspace(static_cast<unsigned char>(*digits)))
      Fail(node, key + ": '" + text + "' is not a number");
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(digits, &end, hex ? 16 : 10);
    // end must reach the end of the text, so "12 kB" or a trailing space fails; ERANGE catches
    // values beyond 64 bits.
    if (*end != '\0' || errno == ERANGE) Fail(node, key + ": '" + text + "' is not a number");
    if (value > max) Fail(node, key + ": " + text + " is out of range (at most " + std::to_string(max) + ")");
    return value;
  }

  // Only these six lower-case words pass; "True" or "1" is refused.
  bool Flag(const YAML::Node& node, const std::string& key) const {
    const std::string text = Text(node, key);
    if (text == "true" || text == "yes" || text == "on") return true;
    if (text == "false" || text == "no" || text == "off") return false;
    Fail(node, key + ": '" + text + "' is not true or false");
  }

  // The text is split at the first dot, and each part must be 1 to 3 digits and at most 255:
  // "1.12" gives {1, 12}, "1.2.3" fails because "2.3" holds a dot, and "256.0" fails on the range.
  Version ReadVersion(const YAML::Node& node, const std::string& key) const {
    const std::string text = Text(node, key);
    const auto dot = text.find('.');
    auto part = [&](const std::string& p) {
      if (p.empty() || p.size() > 3 || !std::all_of(p.begin(), p.end(), ::isdigit))
        Fail(node, key + ": '" + text + "' is not MAJOR.MINOR");
      const int v = std::atoi(p.c_str());
      if (v > 255) Fail(node, key + ": " + text + " has a part above 255");
      return v;
    };
    if (dot == std::string::npos) Fail(node, key + ": '" + text + "' is not MAJOR.MINOR");
    return Version{part(text.substr(0, dot)), part(text.substr(dot + 1))};
  }

  std::uint32_t Serial(const YAML::Node& node) const {
    const std::string text = Text(node, "serial");
    // A text starting with a letter must be a serial such as B001234 and is never read as a
    // number; anything else is a number up to 32 bits, such as 0x1234.
    if (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0]))) {
      if (auto value = ParseSerialText(text)) return *value;
      Fail(node, "serial: '" + text + "' is not a serial number such as B001234");
    }
    return static_cast<std::uint32_t>(Number(node, "serial", 0xFFFFFFFFu));
  }

  AccessFault ReadAccessFault(const YAML::Node& node, const std::string& key) const {
    AccessFault fault;
    // A scalar is the short form and gives only nth, leaving timeout and persistent at the
    // AccessFault defaults; the mapping form must name nth.
    if (node.IsScalar()) {
      fault.nth = static_cast<std::uint32_t>(Number(node, key, 0xFFFFFFFFu));
      return fault;
    }
    OnlyKeys(node, key, {"nth", "timeout", "persistent"});
    if (!node["nth"]) Fail(node, key + ": nth is missing");
    fault.nth = static_cast<std::uint32_t>(Number(node["nth"], key + ".nth", 0xFFFFFFFFu));
    if (node["timeout"]) fault.timeout = Flag(node["timeout"], key + ".timeout");
    if (node["persistent"]) fault.persistent = Flag(node["persistent"], key + ".persistent");
    return fault;
  }

  ReplyFault ReadReplyFault(const YAML::Node& node, const std::string& key) const {
    ReplyFault fault;
    // A scalar is the whole reply text; in the mapping form both keys are optional and length is
    // capped at 0x100000.
    if (node.IsScalar()) {
      fault.text = node.Scalar();
      return fault;
    }
    OnlyKeys(node, key, {"text", "length"});
    if (node["text"]) fault.text = Text(node["text"], key + ".text");
    if (node["length"])
      fault.length = static_cast<std::uint32_t>(Number(node["length"], key + ".length", 0x100000));
    if (fault.length > 0 && fault.text.empty()) Fail(node, key + ": a length needs a text to repeat");
    return fault;
  }

  std::map<std::string, ReplyFault> ReadReplies(const YAML::Node& node) const {
    if (!node.IsMap()) Fail(node, "replies must be a mapping");
    std::map<std::string, ReplyFault> replies;
    for (const auto& entry : node) {
      // A non-scalar key becomes an empty command, which no allowed command matches, so it fails
      // with the same message.
      const std::string command = entry.first.IsScalar() ? entry.first.Scalar() : std::string();
      if (std::none_of(std::begin(kReplyFaultCommands), std::end(kReplyFaultCommands),
                       [&](const char* c) { return command == c; }))
        Fail(entry.first, "replies: '" + command + "' is not one of ID?, CHKS?, EVMSG?, ARCH? base,len");
      replies[command] = ReadReplyFault(entry.second, "replies." + command);
    }
    return replies;
  }

  SetAttributeFault ReadSetAttributeFault(const YAML::Node& node) const {
    const std::string key = "fail_set_attribute";
    SetAttributeFault fault;
    // The node is either the attribute name alone or a mapping holding it under attribute.
    const YAML::Node name = node.IsScalar() ? node : node["attribute"];
    if (!node.IsScalar()) OnlyKeys(node, key, {"attribute", "nth", "persistent"});
    if (!name) Fail(node, key + ": attribute is missing");
    const auto attribute = AttributeFromText(Text(name, key + ".attribute"));
    if (!attribute) Fail(name, key + ": '" + name.Scalar() + "' is not " + AttributeNamesHelp());
    fault.attribute = *attribute;
    // The attribute alone: every setting of it fails.
    fault.access = AccessFault{1, false, true};
    // Giving nth makes only that setting fail and clears persistent; persistent is read
    // afterwards, so an explicit value wins over both the default and nth.
    if (!node.IsScalar() && node["nth"]) {
      fault.access.nth = static_cast<std::uint32_t>(Number(node["nth"], key + ".nth", 0xFFFFFFFFu));
      fault.access.persistent = false;
      if (fault.access.nth == 0) Fail(node["nth"], key + ".nth: counts start at 1");
    }
    if (!node.IsScalar() && node["persistent"])
      fault.access.persistent = Flag(node["persistent"], key + ".persistent");
    return fault;
  }

  // Every fault key is optional, and one that is absent keeps the value Faults starts with. Each
  // numeric key has its own cap, such as 600000 for write_ready_delay and 0x7FFFFFFF for
  // archive_stall_after.
  Faults ReadFaults(const YAML::Node& node) const {
    OnlyKeys(node, "faults",
             {"no_write_ready", "err_stuck_clear", "no_id_reply", "fail_write", "fail_read",
              "fail_register", "erase_event", "burn_event", "archive_stall_after", "lost_byte",
              "held_by_other", "replies", "fail_set_attribute", "write_ready_delay", "pause_write",
              "pause_read", "count_accesses"});
    Faults f;
    if (node["no_write_ready"]) f.noWriteReady = Flag(node["no_write_ready"], "no_write_ready");
    if (node["err_stuck_clear"]) f.errStuckClear = Flag(node["err_stuck_clear"], "err_stuck_clear");
    if (node["no_id_reply"]) f.noIdReply = Flag(node["no_id_reply"], "no_id_reply");
    if (node["fail_write"]) f.write = ReadAccessFault(node["fail_write"], "fail_write");
    if (node["fail_read"]) f.read = ReadAccessFault(node["fail_read"], "fail_read");
    if (node["fail_register"]) f.registers = ReadAccessFault(node["fail_register"], "fail_register");
    if (node["erase_event"]) f.eraseEvent = Text(node["erase_event"], "erase_event");
    if (node["burn_event"]) f.burnEvent = Text(node["burn_event"], "burn_event");
    // Stored signed; EmitFaults writes archive_stall_after and lost_byte back only when they are
    // not negative.
    if (node["archive_stall_after"])
      f.archiveStallAfter = static_cast<std::int64_t>(
          Number(node["archive_stall_after"], "archive_stall_after", 0x7FFFFFFF));
    if (node["lost_byte"])
      f.lostByte = static_cast<std::int64_t>(Number(node["lost_byte"], "lost_byte", 0xFFFFFFFFu));
    if (node["held_by_other"]) f.heldByOther = Flag(node["held_by_other"], "held_by_other");
    if (node["replies"]) f.replies = ReadReplies(node["replies"]);
    if (node["fail_set_attribute"]) f.setAttribute = ReadSetAttributeFault(node["fail_set_attribute"]);
    if (node["write_ready_delay"])
      f.writeReadyDelayMs = static_cast<std::uint32_t>(
          Number(node["write_ready_delay"], "write_ready_delay", 600000));
    if (node["pause_write"])
      f.watch.pauseWrite = static_cast<std::uint32_t>(Number(node["pause_write"], "pause_write", 0xFFFFFFFFu));
    if (node["pause_read"])
      f.watch.pauseRead = static_cast<std::uint32_t>(Number(node["pause_read"], "pause_read", 0xFFFFFFFFu));
    if (node["count_accesses"]) f.watch.count = Flag(node["count_accesses"], "count_accesses");
    return f;
  }

  // slot, manufacturer_id and model_code are required and the rest are optional; the checks that
  // tie fields together come after every key has been read, because they depend on several of
  // them.
  ModuleDesc ReadModule(const YAML::Node& node, int frame) const {
    OnlyKeys(node, "a module",
             {"slot", "address", "manufacturer_id", "model_code", "memory_space", "device_class",
              "manufacturer_name", "model_name", "mode", "debugger", "application",
              "firmware_version", "hardware_version", "serial", "image_base", "flash_size",
              "flash_file", "faults"});
    ModuleDesc m;
    m.line = node.Mark().line + 1;
    m.frame = frame;
    for (const char* key : {"slot", "manufacturer_id", "model_code"})
      if (!node[key]) Fail(node, std::string("module without ") + key);
    m.slot = static_cast<int>(Number(node["slot"], "slot", 12));
    if (m.slot < 1) Fail(node["slot"], "slot: modules sit in slots 1 to 12 (slot 0 is the controller)");
    // Without an address, the slot decides: slot 3 gets logical address 24.
    m.address = node["address"] ? static_cast<int>(Number(node["address"], "address", 255))
                                : m.slot * 8;
    if (m.address < 1) Fail(node["address"], "address: 0 belongs to the slot-0 controller");
    m.manufacturerId = static_cast<std::uint16_t>(Number(node["manufacturer_id"], "manufacturer_id", 0xFFF));
    m.modelCode = static_cast<std::uint16_t>(Number(node["model_code"], "model_code", 0xFFFF));
    if (node["memory_space"]) {
      const std::string s = Text(node["memory_space"], "memory_space");
      if (s == "A16") m.memorySpace = 1;
      else if (s == "A24") m.memorySpace = 2;
      else if (s == "A32") m.memorySpace = 3;
      else Fail(node["memory_space"], "memory_space: '" + s + "' is not A16, A24 or A32");
    }
    if (node["device_class"]) {
      const std::string s = Text(node["device_class"], "device_class");
      if (s == "message") m.deviceClass = DeviceClass::Message;
      else if (s == "register") m.deviceClass = DeviceClass::Register;
      else if (s == "memory") m.deviceClass = DeviceClass::Memory;
      else if (s == "extended") m.deviceClass = DeviceClass::Extended;
      else Fail(node["device_class"], "device_class: '" + s + "' is not message, register, memory or extended");
    }
    if (node["manufacturer_name"]) m.manufacturerName = Text(node["manufacturer_name"], "manufacturer_name");
    if (node["model_name"]) m.modelName = Text(node["model_name"], "model_name");
    if (node["mode"]) {
      const std::string s = Text(node["mode"], "mode");
      if (s == "debug") m.mode = Mode::Debug;
      else if (s == "application") m.mode = Mode::Application;
      else Fail(node["mode"], "mode: '" + s + "' is not debug or application");
    }
    if (node["debugger"]) m.debuggerId = Text(node["debugger"], "debugger");
    if (node["application"]) m.applicationId = Text(node["application"], "application");
    if (node["firmware_version"]) m.firmware = ReadVersion(node["firmware_version"], "firmware_version");
    if (node["hardware_version"]) m.hardware = ReadVersion(node["hardware_version"], "hardware_version");
    if (node["serial"]) m.serial = Serial(node["serial"]);
    if (node["image_base"])
      m.imageBase = static_cast<std::uint32_t>(Number(node["image_base"], "image_base", 0xFFFFFFFFu));
    // 64u << 20 caps the flash at 64 MiB, 67108864 bytes.
    if (node["flash_size"])
      m.flashSize = static_cast<std::uint32_t>(Number(node["flash_size"], "flash_size", 64u << 20));
    if (node["flash_file"]) {
      m.flashFile = Text(node["flash_file"], "flash_file");
      // Refusing a slash keeps the file in the description's directory, and refusing a leading dot
      // also rules out "." and "..".
      if (m.flashFile.empty() || m.flashFile.find('/') != std::string::npos || m.flashFile[0] == '.')
        Fail(node["flash_file"], "flash_file: a plain file name in this directory is expected");
    }
    if (node["faults"]) m.faults = ReadFaults(node["faults"]);
    // Flash and debug mode need a message-based module, and both need the debugger text, which
    // ImageBase also reads for the check after.
    if (m.HasFlash() && !m.IsMessageBased())
      Fail(node, "only message-based modules hold firmware flash");
    if (m.mode == Mode::Debug && !m.IsMessageBased())
      Fail(node["mode"], "mode: only message-based modules have a debugger");
    if ((m.mode == Mode::Debug || m.HasFlash()) && m.debuggerId.empty())
      Fail(node, "a module in debug mode or with firmware flash needs its debugger text");
    // The sum is taken in 64 bits: a base of 0xFFF00000 with 0x200000 bytes of flash reaches
    // 0x100100000 and fails, while 0x4200000 with 64 MiB ends at 0x8200000.
    if (m.HasFlash() && static_cast<std::uint64_t>(ImageBase(m)) + m.flashSize > 0x100000000ull)
      Fail(node, "flash runs past the end of the 32-bit address space");
    return m;
  }

  // Only the keys present overwrite what the Mainframe constructor set for the controller; the
  // controller's mode and debugger text are not read here.
  void ReadController(const YAML::Node& node, Mainframe& mf) const {
    OnlyKeys(node, "controller", {"kind", "visa_config", "manufacturer_id", "model_code", "id"});
    if (node["kind"]) {
      const std::string s = Text(node["kind"], "kind");
      if (s == "plain") mf.controllerKind = ControllerKind::Plain;
      else if (s == "vilk") mf.controllerKind = ControllerKind::Vilk;
      else Fail(node["kind"], "kind: '" + s + "' is not plain or vilk");
    }
    if (node["visa_config"]) mf.visaConfig = Text(node["visa_config"], "visa_config");
    // visa_config starts with a name, so this only fails when the key is given an empty value.
    if (mf.visaConfig.empty()) Fail(node["visa_config"], "visa_config: a file name is expected");
    if (node["manufacturer_id"])
      mf.controller.manufacturerId = static_cast<std::uint16_t>(Number(node["manufacturer_id"], "manufacturer_id", 0xFFF));
    if (node["model_code"])
      mf.controller.modelCode = static_cast<std::uint16_t>(Number(node["model_code"], "model_code", 0xFFFF));
    if (node["id"]) mf.controller.applicationId = Text(node["id"], "id");
    // The controller's line, kept for messages, is that of its mapping.
    mf.controller.line = node.Mark().line + 1;
  }

  Mainframe Read(const YAML::Node& root) const {
    // An empty or null document is refused here, before OnlyKeys would report it as a wrong kind
    // of node.
    if (!root.IsDefined() || root.IsNull()) Fail(root, "the description is empty");
    OnlyKeys(root, "the description", {"controller", "real_timeouts", "frames"});
    Mainframe mf;
    if (root["controller"]) ReadController(root["controller"], mf);
    if (root["real_timeouts"]) mf.realTimeouts = Flag(root["real_timeouts"], "real_timeouts");
    if (!root["frames"] || !root["frames"].IsSequence()) Fail(root, "frames: a list of frames is expected");
    std::set<int> frameNumbers;
    // The controller's name is put in first, so the duplicate check at the end also covers it.
    std::set<std::string> resources{ResourceName(mf, mf.controller)};
    int index = 0;
    for (const auto& fnode : root["frames"]) {
      OnlyKeys(fnode, "a frame", {"number", "interface", "modules"});
      FrameDesc frame;
      // An unnumbered frame takes its position in the list, which can collide with an explicit
      // number: frames [{number: 1}, {}] give the second frame number 1, and it fails as described
      // twice.
      frame.number = fnode["number"] ? static_cast<int>(Number(fnode["number"], "number", 15)) : index;
      if (!frameNumbers.insert(frame.number).second)
        Fail(fnode, "frame " + std::to_string(frame.number) + " is described twice");
      if (fnode["interface"]) {
        const std::string s = Text(fnode["interface"], "interface");
        if (s == "GPIB-VXI") frame.gpibVxi = true;
        else if (s != "VXI") Fail(fnode["interface"], "interface: '" + s + "' is not VXI or GPIB-VXI");
      }
      if (frame.number == 0 && frame.gpibVxi)
        Fail(fnode["interface"], "interface: frame 0 holds the slot-0 controller on VXI");
      if (fnode["modules"]) {
        if (!fnode["modules"].IsSequence()) Fail(fnode["modules"], "modules: a list is expected");
        std::set<int> slots;
        for (const auto& mnode : fnode["modules"]) {
          ModuleDesc m = ReadModule(mnode, frame.number);
          // Slots are unique within one frame only; the same slot number in two frames is allowed.
          if (!slots.insert(m.slot).second)
            Fail(mnode, "slot " + std::to_string(m.slot) + " of frame " + std::to_string(frame.number) + " is taken twice");
          frame.modules.push_back(std::move(m));
        }
      }
      mf.frames.push_back(std::move(frame));
      ++index;
    }
    // This runs after all frames are stored, because ResourceName looks the module's frame up in
    // mf to choose VXI or GPIB-VXI. Within frame 1, two modules with address 20 both give
    // "VXI1::20::INSTR", and the second is refused.
    for (const auto* m : mf.AllModules()) {
      // Slot 0 is the controller, whose name is already in the set.
      if (m->slot == 0) continue;
      // No node is at hand here, so the line stored by ReadModule is used in the message.
      if (!resources.insert(ResourceName(mf, *m)).second)
        throw DescriptionError(name_ + ":" + std::to_string(m->line) + ": address " +
                               std::to_string(m->address) + " is used twice in frame " +
                               std::to_string(m->frame));
    }
    return mf;
  }

 private:
  std::string name_;
};

// Gives the words ReadModule accepts for device_class; the return after the switch covers values
// outside the enumeration.
const char* ClassName(DeviceClass c) {
  switch (c) {
    case DeviceClass::Memory: return "memory";
    case DeviceClass::Extended: return "extended";
    case DeviceClass::Message: return "message";
    case DeviceClass::Register: return "register";
  }
  return "message";
}

// Upper-case hexadecimal with 0x, such as 26 as "0x1A", which Number reads back.
std::string Hex(std::uint64_t v) {
  std::ostringstream out;
  out << "0x" << std::hex << std::uppercase << v;
  return out.str();
}

std::string VersionText(const Version& v) {
  return std::to_string(v.major) + "." + std::to_string(v.minor);
}

// Nothing is written for an inactive fault; otherwise it writes a flow mapping such as {nth: 3,
// timeout: true}, with false flags left out.
void EmitAccessFault(YAML::Emitter& out, const char* key, const AccessFault& f) {
  if (!f.Active()) return;
  out << YAML::Key << key << YAML::Value << YAML::Flow << YAML::BeginMap;
  out << YAML::Key << "nth" << YAML::Value << f.nth;
  if (f.timeout) out << YAML::Key << "timeout" << YAML::Value << true;
  if (f.persistent) out << YAML::Key << "persistent" << YAML::Value << true;
  out << YAML::EndMap;
}

// Writes only the faults that are set, under the keys ReadFaults accepts, and nothing at all when
// none is set.
void EmitFaults(YAML::Emitter& out, const Faults& f) {
  if (!f.Any()) return;
  out << YAML::Key << "faults" << YAML::Value << YAML::BeginMap;
  if (f.noWriteReady) out << YAML::Key << "no_write_ready" << YAML::Value << true;
  if (f.errStuckClear) out << YAML::Key << "err_stuck_clear" << YAML::Value << true;
  if (f.noIdReply) out << YAML::Key << "no_id_reply" << YAML::Value << true;
  EmitAccessFault(out, "fail_write", f.write);
  EmitAccessFault(out, "fail_read", f.read);
  EmitAccessFault(out, "fail_register", f.registers);
  if (!f.eraseEvent.empty()) out << YAML::Key << "erase_event" << YAML::Value << f.eraseEvent;
  if (!f.burnEvent.empty()) out << YAML::Key << "burn_event" << YAML::Value << f.burnEvent;
  if (f.archiveStallAfter >= 0)
    out << YAML::Key << "archive_stall_after" << YAML::Value << f.archiveStallAfter;
  if (f.lostByte >= 0) out << YAML::Key << "lost_byte" << YAML::Value << f.lostByte;
  if (f.heldByOther) out << YAML::Key << "held_by_other" << YAML::Value << true;
  if (!f.replies.empty()) {
    out << YAML::Key << "replies" << YAML::Value << YAML::BeginMap;
    for (const auto& [command, reply] : f.replies) {
      // Command keys and reply texts are double-quoted, so each is written as one exact string.
      out << YAML::Key << YAML::DoubleQuoted << command << YAML::Value;
      // A reply without length takes the short scalar form, which ReadReplyFault reads as the text
      // alone.
      if (reply.length == 0) {
        out << YAML::DoubleQuoted << reply.text;
      } else {
        out << YAML::Flow << YAML::BeginMap << YAML::Key << "text" << YAML::Value << YAML::DoubleQuoted
            << reply.text << YAML::Key << "length" << YAML::Value << reply.length << YAML::EndMap;
      }
    }
    out << YAML::EndMap;
  }
  if (f.setAttribute.Active()) {
    // This always uses the mapping form with nth: {nth: 1, persistent: true} reads back as the
    // attribute-alone default, because nth clears persistent and persistent then sets it again.
    out << YAML::Key << "fail_set_attribute" << YAML::Value << YAML::Flow << YAML::BeginMap;
    out << YAML::Key << "attribute" << YAML::Value << AttributeText(f.setAttribute.attribute);
    out << YAML::Key << "nth" << YAML::Value << f.setAttribute.access.nth;
    if (f.setAttribute.access.persistent) out << YAML::Key << "persistent" << YAML::Value << true;
    out << YAML::EndMap;
  }
  if (f.writeReadyDelayMs > 0) out << YAML::Key << "write_ready_delay" << YAML::Value << f.writeReadyDelayMs;
  if (f.watch.pauseWrite > 0) out << YAML::Key << "pause_write" << YAML::Value << f.watch.pauseWrite;
  if (f.watch.pauseRead > 0) out << YAML::Key << "pause_read" << YAML::Value << f.watch.pauseRead;
  if (f.watch.count) out << YAML::Key << "count_accesses" << YAML::Value << true;
  out << YAML::EndMap;
}

// Writes a module with the keys ReadModule accepts; address and both versions are written even
// when they hold defaults.
void EmitModule(YAML::Emitter& out, const ModuleDesc& m) {
  out << YAML::BeginMap;
  out << YAML::Key << "slot" << YAML::Value << m.slot;
  out << YAML::Key << "address" << YAML::Value << m.address;
  out << YAML::Key << "manufacturer_id" << YAML::Value << m.manufacturerId;
  out << YAML::Key << "model_code" << YAML::Value << Hex(m.modelCode);
  // memorySpace 1, 2 and 3 become A16, A24 and A32, the words ReadModule accepts.
  out << YAML::Key << "memory_space" << YAML::Value << ("A" + std::to_string(8 + 8 * m.memorySpace));
  out << YAML::Key << "device_class" << YAML::Value << ClassName(m.deviceClass);
  if (!m.manufacturerName.empty()) out << YAML::Key << "manufacturer_name" << YAML::Value << m.manufacturerName;
  if (!m.modelName.empty()) out << YAML::Key << "model_name" << YAML::Value << m.modelName;
  out << YAML::Key << "mode" << YAML::Value << (m.mode == Mode::Debug ? "debug" : "application");
  if (!m.debuggerId.empty()) out << YAML::Key << "debugger" << YAML::Value << m.debuggerId;
  if (!m.applicationId.empty()) out << YAML::Key << "application" << YAML::Value << m.applicationId;
  out << YAML::Key << "firmware_version" << YAML::Value << VersionText(m.firmware);
  out << YAML::Key << "hardware_version" << YAML::Value << VersionText(m.hardware);
  const std::string serialText = SerialNumberToText(m.serial);
  // The serial is written as text only when that text parses back to the same number; otherwise it
  // is written in hexadecimal, which starts with a digit and so is read as a number.
  if (!serialText.empty() && ParseSerialText(serialText) == m.serial)
    out << YAML::Key << "serial" << YAML::Value << serialText;
  else
    out << YAML::Key << "serial" << YAML::Value << Hex(m.serial);
  if (m.imageBase) out << YAML::Key << "image_base" << YAML::Value << Hex(*m.imageBase);
  // flash_size and flash_file only mean something with flash; an empty flash_file, which stands
  // for the default name, is left out because the reader refuses an empty one.
  if (m.HasFlash()) {
    out << YAML::Key << "flash_size" << YAML::Value << Hex(m.flashSize);
    if (!m.flashFile.empty()) out << YAML::Key << "flash_file" << YAML::Value << m.flashFile;
  }
  EmitFaults(out, m.faults);
  out << YAML::EndMap;
}

}  // namespace

Mainframe ParseMainframe(const std::string& text, const std::string& name) {
  Reader reader(name);
  YAML::Node root;
  // Errors raised while loading, and yaml-cpp errors raised while walking the tree, both become
  // DescriptionError with a one-based line.
  try {
    root = YAML::Load(text);
  } catch (const YAML::Exception& e) {
    throw DescriptionError(name + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg);
  }
  try {
    return reader.Read(root);
  } catch (const YAML::Exception& e) {
    throw DescriptionError(name + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg);
  }
}

Mainframe ReadMainframeFile(const std::string& path) {
  // The file is read in binary so the text reaches the parser byte for byte; bad() catches a read
  // error during the copy.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DescriptionError(path + ": cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw DescriptionError(path + ": cannot be read");
  return ParseMainframe(text.str(), path);
}

// Writes every controller and frame field, the modules as EmitModule gives them, and an empty
// modules list for a frame without modules.
std::string FormatMainframe(const Mainframe& mf) {
  YAML::Emitter out;
  out << YAML::BeginMap;
  out << YAML::Key << "controller" << YAML::Value << YAML::BeginMap;
  out << YAML::Key << "kind" << YAML::Value << (mf.controllerKind == ControllerKind::Vilk ? "vilk" : "plain");
  out << YAML::Key << "visa_config" << YAML::Value << mf.visaConfig;
  out << YAML::Key << "manufacturer_id" << YAML::Value << mf.controller.manufacturerId;
  out << YAML::Key << "model_code" << YAML::Value << Hex(mf.controller.modelCode);
  out << YAML::Key << "id" << YAML::Value << mf.controller.applicationId;
  out << YAML::EndMap;
  // The flag is emitted as a YAML boolean word, which Flag accepts.
  out << YAML::Key << "real_timeouts" << YAML::Value << mf.realTimeouts;
  out << YAML::Key << "frames" << YAML::Value << YAML::BeginSeq;
  for (const auto& frame : mf.frames) {
    out << YAML::BeginMap;
    out << YAML::Key << "number" << YAML::Value << frame.number;
    out << YAML::Key << "interface" << YAML::Value << (frame.gpibVxi ? "GPIB-VXI" : "VXI");
    out << YAML::Key << "modules" << YAML::Value << YAML::BeginSeq;
    for (const auto& m : frame.modules) EmitModule(out, m);
    out << YAML::EndSeq << YAML::EndMap;
  }
  out << YAML::EndSeq << YAML::EndMap;
  return std::string(out.c_str()) + "\n";
}

}  // namespace tavrel::sim
