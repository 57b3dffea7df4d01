/*
 * Runs a still server on a loopback address. One thread accepts connections and starts a thread
 * for each, which reads commands, looks up the shared entries and answers through Reply, where an
 * arranged mishap can change the outcome. m_lock guards entries, settings, mishaps, commands and
 * clients, but is not held while a reply is sent, so a slow client does not hold up the others.
 * Entries are constant and shared, so one can be replaced while a reply still uses it.
 */
#include "standins/still_server/still_server.h"

#include <algorithm>
#include <ctime>

#include "framework/file.h"
#include "framework/text.h"

namespace standin {
namespace {

constexpr uint16_t kPort = 5680;
constexpr SIZE kThumbnailSize{120, 90};
constexpr int kHeaderLines = 12;
// The length is given because a bare "\0" would be measured as empty. This one byte is the
// go-ahead, sent by the server during an upload and expected from the client after a picture.
constexpr std::string_view kGoOn("\0", 1);

sockaddr_in PortOn(const std::string& address) {
  sockaddr_in port{.sin_family = AF_INET, .sin_port = htons(kPort)};
  port.sin_addr.s_addr = inet_addr(address.c_str());
  return port;
}

UniqueSocket Listen(const std::string& address) {
  UniqueSocket listener(socket(AF_INET, SOCK_STREAM, 0));
  const sockaddr_in port = PortOn(address);
  const BOOL on = TRUE;
  setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
  // Addresses outside 127.* are refused before bind is tried, so the server listens on the
  // loopback network only.
  if (!address.starts_with("127.") ||
      bind(listener.Get(), reinterpret_cast<const sockaddr*>(&port), sizeof port) != 0 ||
      listen(listener.Get(), SOMAXCONN) != 0)
    throw std::runtime_error("The still server cannot listen on " + address);
  return listener;
}

// The zero byte ends the size, so that a reader can tell where the pixels of a PictureReply begin.
std::string SizeText(long width, long height) { return Format("%ldx%ld", width, height) + '\0'; }

std::string PictureReply(const Picture& picture) {
  return SizeText(picture.width, picture.height).append(AsText(picture.ToBytes("RGBA")));
}

Still ReadUploadHeader(StillConnection& connection) {
  std::map<std::string, std::string> values;
  // Each line is a key, a tab and a value. StillID, Desc and Fld1 to Fld8 must be among the
  // twelve: at() throws for a missing one, and Serve then ends the connection.
  for (int line = 0; line < kHeaderLines; ++line) {
    const std::vector<std::string> parts = Split(TrimRight(connection.ReadLine(), "\r\n"), '\t');
    values[parts.at(0)] = parts.at(1);
  }
  Still still{.name = values.at("StillID"), .description = values.at("Desc")};
  for (size_t index = 0; index < still.fields.size(); ++index)
    still.fields[index] = values.at(Format("Fld%zu", index + 1));
  still.date = FormatLocalTime(std::time(nullptr), "%m/%d/%Y");
  still.time = FormatLocalTime(std::time(nullptr), "%H:%M:%S");
  return still;
}

}  // namespace

// Members are initialised in the order in which the class declares them, so m_acceptor has to come
// after everything that AcceptClients uses.
StillServer::StillServer(std::string address)
    : m_address(std::move(address)), m_listener(Listen(m_address)), m_acceptor(&StillServer::AcceptClients, this) {}

StillServer::~StillServer() {
  // The acceptor is blocked in accept, so the flag is set first and a connection of our own then
  // wakes it. After the join no client can be added, and the list can be walked without the lock.
  // Hanging up ends the blocked reads, so that the client threads can finish when they are joined.
  m_stopping = true;
  const UniqueSocket wakeUp(socket(AF_INET, SOCK_STREAM, 0));
  const sockaddr_in port = PortOn(m_address);
  connect(wakeUp.Get(), reinterpret_cast<const sockaddr*>(&port), sizeof port);
  m_acceptor.join();
  for (Client& client : m_clients) client.connection.HangUp();
}

void StillServer::Put(Still still) {
  const Picture& picture = still.picture;
  // A picture no wider than 120 is its own thumbnail and is not scaled up.
  const bool isSmall = picture.width <= kThumbnailSize.cx;
  // Both replies are prepared before the lock is taken, so the conversion holds nobody up.
  const auto entry = std::make_shared<const Entry>(
      still, PictureReply(picture),
      PictureReply(isSmall ? picture : picture.Scaled(kThumbnailSize.cx, kThumbnailSize.cy)));
  const std::scoped_lock lock(m_lock);
  // A still with the same number is replaced. Whoever holds the old entry keeps it alive.
  m_entries[still.Number()] = entry;
}

std::optional<Still> StillServer::Find(const std::string& name) const {
  const auto entry = EntryOf(name);
  // The lookup goes by number alone, so the name is compared as well: "101" would find the entry
  // of ".0101" but is not its name.
  return entry->still.name == name ? std::optional(entry->still) : std::nullopt;
}

std::shared_ptr<const StillServer::Entry> StillServer::EntryOf(const std::string& name) const {
  const std::scoped_lock lock(m_lock);
  const auto found = m_entries.find(Still{name}.Number());
  // An unknown number yields an empty still with a size of 0x0, so callers need not test for null.
  return found != m_entries.end() ? found->second : std::make_shared<Entry>(Still(), SizeText(0, 0), SizeText(0, 0));
}

void StillServer::SetResolution(int width, int height) {
  const std::scoped_lock lock(m_lock);
  m_settings.resolution = {width, height};
}

void StillServer::SplitReplies(size_t pieceSize, std::chrono::milliseconds pause) {
  const std::scoped_lock lock(m_lock);
  m_settings.pieceSize = pieceSize;
  m_settings.pause = pause;
}

StillServer::Settings StillServer::CurrentSettings() const {
  const std::scoped_lock lock(m_lock);
  // A copy lets Reply send with one consistent set of settings after the lock is released.
  return m_settings;
}

void StillServer::Arrange(Mishap mishap) {
  const std::scoped_lock lock(m_lock);
  m_mishaps.push_back(std::move(mishap));
}

std::vector<std::string> StillServer::Transcripts() const {
  const std::scoped_lock lock(m_lock);
  std::vector<std::string> transcripts;
  // This takes each connection's own lock while holding m_lock. Nothing that holds a connection's
  // lock asks for m_lock, so the two cannot block each other.
  for (const Client& client : m_clients) transcripts.push_back(client.connection.Transcript());
  return transcripts;
}

int StillServer::CountOf(const std::string& command) const {
  const std::scoped_lock lock(m_lock);
  return static_cast<int>(
      std::ranges::count_if(m_commands, [&](const auto& said) { return said.starts_with(command); }));
}

void StillServer::AcceptClients() {
  for (;;) {
    UniqueSocket accepted(accept(m_listener.Get(), nullptr, nullptr));
    // The flag is tested before the socket, because the destructor's wake-up call arrives like an
    // ordinary client.
    if (m_stopping) return;
    if (!accepted) continue;
    // Counting before the thread starts ensures that the decrement in Serve comes after it.
    ++m_openConnections;
    const std::scoped_lock lock(m_lock);
    // The thread keeps this reference, so m_clients must not move its elements when it grows.
    // Clients stay in the list after they leave, which keeps their transcripts available.
    Client& client = m_clients.emplace_back(std::move(accepted));
    client.thread = std::jthread([this, &client] { Serve(client); });
  }
}

void StillServer::Serve(Client& client) {
  try {
    // The loop has no exit but an exception: Ended, or one raised by a command with too few words.
    for (;;) Answer(client, client.connection.ReadCommand());
  } catch (...) {
    // The client has gone, or has said something that no server would understand.
    client.connection.HangUp();
    --m_openConnections;
  }
}

void StillServer::Answer(Client& client, const std::string& command) {
  const std::vector<std::string> words = Split(TrimRight(command, "\r\n"), ' ');
  // The reply is a temporary string here. It lives until Reply returns, so the view that Reply
  // takes remains valid.
  if (words[0] == "DBList") return Reply(client, command, FolderReply(words));
  if (words[0] == "DBSearch") return Reply(client, command, SearchReply(command));
  if (words[0] == "DBQuery") return Reply(client, command, EntryOf(words.at(1))->still.RecordReply());
  if (words[0] == "ResolutionQuery") return Reply(client, command, ResolutionReply(words.back() == "TN"));
  if (words[0] == "ReceiveImage") return SendPicture(client, command, words);
  if (words[0] == "UpdateDB") return ReceiveStill(client, command);
  throw StillConnection::Ended();
}

void StillServer::Reply(Client& client, const std::string& command, std::string_view reply) {
  const Settings settings = CurrentSettings();
  const std::optional<Mishap> mishap = TakeMishap(command);
  // A replacement is sent whole; the other kinds send the first `after` bytes, or everything if
  // the reply is shorter. After that, a stall keeps the connection open in silence until it ends,
  // and a drop ends it at once. The view may point into mishap, which must therefore outlive
  // Write.
  if (mishap) reply = mishap->kind == Mishap::kReplace ? mishap->replacement : reply.substr(0, mishap->after);
  client.connection.Write(reply, settings.pieceSize, settings.pause);
  if (mishap && mishap->kind == Mishap::kStall) client.connection.ListenUntilEnded();
  if (mishap && mishap->kind == Mishap::kDrop) throw StillConnection::Ended();
}

std::optional<Mishap> StillServer::TakeMishap(const std::string& command) {
  const std::scoped_lock lock(m_lock);
  // Commands are noted with or without a mishap, and CountOf counts them. The "header" and
  // "pixels" steps of an upload are noted as well.
  m_commands.push_back(command);
  // The earliest arranged mishap whose text begins the command is used once and then removed.
  const auto due = std::ranges::find_if(m_mishaps, [&](const Mishap& one) { return command.starts_with(one.command); });
  if (due == m_mishaps.end()) return std::nullopt;
  Mishap mishap = std::move(*due);
  m_mishaps.erase(due);
  return mishap;
}

// The wish is tested with m_lock held, so it must not call a member that takes the lock.
std::string StillServer::ListReply(int maximum, const std::function<bool(const Still&)>& isWanted) const {
  const std::scoped_lock lock(m_lock);
  std::string names;
  int count = 0;
  for (const auto& [number, entry] : m_entries) {
    if (count >= maximum || !isWanted(entry->still)) continue;
    names += entry->still.name + '\t';
    ++count;
  }
  // The first number counts the names listed, the second all entries: with seven entries and a
  // maximum of 2, the reply says 2, then 7, then two names, each followed by a tab.
  return Format("%d\r\n%zu\r\n%s\r\n", count, m_entries.size(), names.c_str());
}

// Each listing has a connection of its own, so Next has nothing to go on from and starts like First.
std::string StillServer::FolderReply(const std::vector<std::string>& words) const {
  const std::string& kind = words.at(1);
  const int first = LeadingInteger(words.at(3));
  return ListReply(LeadingInteger(words.at(2)), [&](const Still& still) {
    // "All" lets both sorts through, "ZORMessage" only clips, and any other kind only stills.
    return still.Number() >= first && (kind == "All" || still.isClip == (kind == "ZORMessage"));
  });
}

std::string StillServer::SearchReply(const std::string& command) const {
  const std::vector<std::string> parts = Split(command, '"');
  return ListReply(LeadingInteger(Split(command, ' ').at(2)), [&](const Still& still) {
    // Splitting at the quotes puts the expression into parts[1]. Without quotes there is a single
    // part, and every entry that is not a clip matches.
    return !still.isClip && (parts.size() == 1 || MatchesSearch(still, parts[1]));
  });
}

std::string StillServer::ResolutionReply(bool ofThumbnails) const {
  const SIZE size = ofThumbnails ? kThumbnailSize : CurrentSettings().resolution;
  return "\x02\x05" + SizeText(size.cx, size.cy);
}

void StillServer::SendPicture(Client& client, const std::string& command, const std::vector<std::string>& words) {
  // Holding the entry keeps its reply alive while it is sent, even if Put replaces it meanwhile.
  const auto entry = EntryOf(words.back());
  const bool isThumbnail = words.at(3) == "TN";
  // Remembered for ReceiveStill, which takes the size of an upload from it. Thumbnails leave it
  // unchanged.
  if (!isThumbnail) client.fetchedSize = {entry->still.picture.width, entry->still.picture.height};
  Reply(client, command, isThumbnail ? entry->thumbnailReply : entry->imageReply);
  if (client.connection.Read(1) != kGoOn) throw StillConnection::Ended();
}

void StillServer::ReceiveStill(Client& client, const std::string& command) {
  // The header's size is not consulted: the last full picture that this client fetched decides, or
  // else the set resolution.
  const SIZE size = client.fetchedSize.value_or(CurrentSettings().resolution);
  // The steps alternate: go-ahead, header, go-ahead, pixels, go-ahead. Each go-ahead passes
  // through Reply, so a mishap can strike at any of the three.
  Reply(client, command, kGoOn);
  Still still = ReadUploadHeader(client.connection);
  Reply(client, "header", kGoOn);
  // Starting with a size_t keeps the whole product in that type. A picture of 720 by 540 takes
  // 1,555,200 bytes.
  const std::string pixels = client.connection.Read(size_t{4} * size.cx * size.cy);
  // The pixels are read and confirmed in either case, so the client sees no difference when the
  // upload is discarded.
  if (m_keepsUploads) {
    still.picture = Picture::FromBytes(size.cx, size.cy, "RGBA", AsBytes(pixels));
    Put(std::move(still));
  }
  Reply(client, "pixels", kGoOn);
}

}  // namespace standin
