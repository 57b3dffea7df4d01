#include "standins/machine/machine_connection.h"

#include "framework/file.h"
#include "framework/path.h"
#include "framework/text.h"
#include "standins/machine/machine.h"
#include "standins/machine/machine_files.h"

namespace {

constexpr std::string_view kMachineRoot = "1.2/";
constexpr std::string_view kFileQuery = "FILEQUERY,";
constexpr size_t kBlockSize = 64 << 10;

sockaddr_in Endpoint(const std::string& address, int port) {
  sockaddr_in endpoint{.sin_family = AF_INET, .sin_port = htons(static_cast<uint16_t>(port))};
  endpoint.sin_addr.s_addr = inet_addr(address.c_str());
  return endpoint;
}

// Nothing may block for good, or the stand-in could not be stopped; nothing may linger, or tests would crawl.
void MakeNimble(const UniqueSocket& socket) {
  u_long on = 1;
  ioctlsocket(socket.Get(), FIONBIO, &on);
  setsockopt(socket.Get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
}

bool IsFolder(const std::string& path) { return GetFileStatus(path).value_or(FileStatus{}).IsFolder(); }

}  // namespace

UniqueSocket BoundSocket(const std::string& address, uint16_t port) {
  UniqueSocket made(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  const sockaddr_in local = Endpoint(address, port);
  return bind(made.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 ? std::move(made)
                                                                                        : UniqueSocket();
}

bool AwaitSocket(SOCKET socket, short event, const std::atomic<bool>& stopping) {
  WSAPOLLFD watched{socket, event};
  while (!stopping && WSAPoll(&watched, 1, 20) == 0) {
  }
  return !stopping;
}

MachineConnection::MachineConnection(UniqueSocket control, const MachineSetup& setup, const std::atomic<bool>& stopping)
    : m_setup(setup), m_stopping(stopping), m_control(std::move(control)) {
  MakeNimble(m_control);
}

std::optional<std::string> MachineConnection::NextCommand() {
  for (std::string piece(1024, 0); m_unread.find("\r\n") == std::string::npos;) {
    const int count = ReceiveSome(m_control, piece);
    if (count <= 0) return std::nullopt;
    m_unread.append(piece, 0, count);
  }
  const std::string command = m_unread.substr(0, m_unread.find("\r\n"));
  m_unread.erase(0, command.size() + 2);
  m_verb = ToUpper(Split(command, ' ').front());
  m_argument = command.substr(std::min(m_verb.size() + 1, command.size()));
  return command;
}

void MachineConnection::Serve() {
  using Self = MachineConnection;
  static const std::map<std::string, void (Self::*)()> kHandlers = {
      {"USER", &Self::OnUser},        {"PASS", &Self::OnPassword}, {"QUIT", &Self::OnQuit},
      {"TYPE", &Self::OnType},        {"PORT", &Self::OnPort},     {"PWD", &Self::OnPrintFolder},
      {"CWD", &Self::OnChangeFolder}, {"LIST", &Self::OnList},     {"NLST", &Self::OnFileQuery},
      {"RETR", &Self::OnRetrieve},    {"STOR", &Self::OnStore},    {"MKD", &Self::OnMakeFolder},
      {"RMD", &Self::OnRemoveFolder}, {"DELE", &Self::OnDelete},   {"RNFR", &Self::OnRenameFrom},
      {"RNTO", &Self::OnRenameTo}};
  if (m_verb.empty())
    Reply("220 Stand-in ready.");
  else if (!kHandlers.contains(m_verb))
    Reply("502 Not implemented.");
  else if (!m_loggedIn && m_verb != "USER" && m_verb != "PASS" && m_verb != "QUIT")
    Reply("530 Log in first.");
  else
    (this->*kHandlers.at(m_verb))();
}

void MachineConnection::OnUser() {
  m_user = m_argument;
  Reply("331 Password, please.");
}

void MachineConnection::OnPassword() {
  const auto account = m_setup.passwords.find(m_user);
  m_loggedIn = account == m_setup.passwords.end() ? m_setup.passwords.empty() : account->second == m_argument;
  Reply(m_loggedIn ? "230 Logged in." : "530 Login incorrect.");
}

void MachineConnection::OnQuit() {
  Reply("221 Goodbye.");
  HangUp();
}

void MachineConnection::OnPort() {
  const std::vector<std::string> numbers = Split(m_argument, ',');
  const bool valid = numbers.size() == 6 && numbers[0] == "127";
  if (valid) {
    m_dataPort = Endpoint("127." + numbers[1] + '.' + numbers[2] + '.' + numbers[3],
                          LeadingInteger(numbers[4]) * 256 + LeadingInteger(numbers[5]));
  }
  Reply(valid ? "200 Port noted." : "501 Bad port.");
}

void MachineConnection::OnPrintFolder() {
  std::string path(m_setup.graphicsMachine ? kMachineRoot : "/");
  for (const std::string& name : m_folder) path += name + '/';
  Reply("257 \"" + path + "\" is the current folder.");
}

void MachineConnection::OnChangeFolder() {
  const Components folder = ResolveFolder(m_argument);
  const bool exists = !m_argument.empty() && IsFolder(LocalPath(folder));
  if (exists) m_folder = folder;
  Conclude(exists);
}

void MachineConnection::OnList() { Deliver(ListingOf(LocalPath(m_folder))); }

// Asked about a file, a machine answers for the file's whole folder.
void MachineConnection::OnFileQuery() {
  const std::string query = m_argument.substr(0, m_argument.rfind('#'));
  if (!m_setup.graphicsMachine || !query.starts_with(kFileQuery) ||
      m_argument != query + '#' + CheckDigits("NLST " + query, m_setup.address))
    return Conclude(false);
  Deliver(FileQueryAnswerOf(LocalPath(ResolveFolder(GetFolderPart(query.substr(kFileQuery.size()))))));
}

void MachineConnection::OnRetrieve() {
  std::optional<CFile> file = CFile::Open(NamedPath());
  if (!file) return Conclude(false);
  if (!BeginTransfer()) return;
  Bytes block(kBlockSize);
  std::optional<size_t> count = file->Read(block);
  while (count > 0u && SendData(AsText(block).substr(0, *count))) count = file->Read(block);
  file.reset();
  EndTransfer(count == 0u);
}

void MachineConnection::OnStore() {
  std::optional<CFile> file = CFile::Open(NamedPath(), CFile::Mode::kCreate);
  if (!file) return Conclude(false);
  if (!BeginTransfer()) return;
  std::string block(kBlockSize, 0);
  int count = ReceiveSome(m_data, block);
  while (count > 0 && file->Write(AsBytes(block).first(count))) count = ReceiveSome(m_data, block);
  file.reset();
  EndTransfer(count == 0);
}

void MachineConnection::OnMakeFolder() { Conclude(CreateDirectory(NamedPath().c_str(), nullptr), "257 Created."); }

void MachineConnection::OnRemoveFolder() { Conclude(!m_setup.graphicsMachine && RemoveDirectory(NamedPath().c_str())); }

// A graphics machine has this one command for files and folders.
void MachineConnection::OnDelete() {
  const std::string path = NamedPath();
  Conclude(IsFolder(path) ? m_setup.graphicsMachine && RemoveDirectory(path.c_str()) : DeleteFile(path.c_str()));
}

void MachineConnection::OnRenameFrom() {
  m_renamed = NamedPath();
  Conclude(PathExists(m_renamed), "350 To what?");
}

void MachineConnection::OnRenameTo() { Conclude(MoveFile(std::exchange(m_renamed, {}).c_str(), NamedPath().c_str())); }

void MachineConnection::Conclude(bool done, const char* reply) { Reply(done ? reply : "550 Refused."); }

void MachineConnection::Deliver(std::string_view data, const std::string& finalReply) {
  if (!BeginTransfer()) return;
  SendData(data);
  CloseData();
  Reply(finalReply);
}

bool MachineConnection::BeginTransfer() {
  Reply("150 Opening the data connection.");
  if (OpenData()) return true;
  Reply("425 No data connection.");
  return false;
}

void MachineConnection::EndTransfer(bool complete) {
  CloseData();
  Reply(complete ? "226 Transfer complete." : "426 Transfer broken off.");
}

bool MachineConnection::OpenData(const std::string& from) {
  m_data = BoundSocket(from.empty() ? m_setup.address : from, 0);
  if (connect(m_data.Get(), reinterpret_cast<const sockaddr*>(&m_dataPort), sizeof m_dataPort) != 0) CloseData();
  MakeNimble(m_data);
  return static_cast<bool>(m_data);
}

void MachineConnection::ResetData() {
  const linger none{1, 0};
  setsockopt(m_data.Get(), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&none), sizeof none);
  CloseData();
}

bool MachineConnection::SendAll(const UniqueSocket& socket, std::string_view text) {
  while (!text.empty() && socket && AwaitSocket(socket.Get(), POLLWRNORM, m_stopping)) {
    const int count = send(socket.Get(), text.data(), static_cast<int>(std::min(text.size(), kBlockSize)), 0);
    if (count < 0 && WSAGetLastError() != WSAEWOULDBLOCK) break;
    text.remove_prefix(std::max(count, 0));
  }
  return text.empty();
}

int MachineConnection::ReceiveSome(const UniqueSocket& socket, std::string& buffer) {
  while (socket && AwaitSocket(socket.Get(), POLLRDNORM, m_stopping)) {
    const int count = recv(socket.Get(), buffer.data(), static_cast<int>(buffer.size()), 0);
    if (count >= 0 || WSAGetLastError() != WSAEWOULDBLOCK) return count;
  }
  return SOCKET_ERROR;
}

// No path leads out of the served folder.
MachineConnection::Components MachineConnection::Resolve(Components from, std::string_view path) const {
  if (path.starts_with('/')) from.clear();
  for (const std::string& name : Split(ReplaceAll(path, '\\', '/'), '/')) {
    if (name == ".." && !from.empty()) from.pop_back();
    if (name.find_first_not_of(". ") != std::string::npos) from.push_back(name);
  }
  return from;
}

// A graphics machine's folders begin at a drive, wherever the client stands.
MachineConnection::Components MachineConnection::ResolveFolder(std::string_view path) const {
  if (!m_setup.graphicsMachine) return Resolve(m_folder, path);
  return Resolve({}, path.substr(path.starts_with(kMachineRoot) ? kMachineRoot.size() : 0));
}

std::string MachineConnection::LocalPath(const Components& components) const {
  std::string path = m_setup.folder;
  for (const std::string& name : components) path = JoinPath(path, name);
  return path;
}
