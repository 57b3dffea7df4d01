/*
 * Builds a root folder for the server, starts it there and stops it again. The constructor writes
 * the settings, the password list and two scripts, and then runs the start script, which copies in
 * the program with its libraries, mounts the served folder as the home folder and waits until port
 * 21 listens.
 */
#include "tests/support/vsftpd/vsftpd.h"

#include "framework/text.h"

namespace {

constexpr char kSettings[] = R"(listen=YES
run_as_launching_user=YES
isolate=NO
isolate_network=NO
seccomp_sandbox=NO
anonymous_enable=YES
secure_email_list_enable=YES
email_password_file=/passwords
delay_failed_login=0
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_world_readable_only=NO
anon_umask=022
force_dot_files=YES
)";

// The mount is private to the server, and goes when the server does.
constexpr char kStart[] = R"sh(set -e
address=$1 files=$2 home=$3
program=$(command -v vsftpd)
cp --parents --dereference "$program" $(ldd "$program" | grep -o '/[^ ]*') .
mkdir -p ".$home"
unshare --mount sh -c 'mount --bind "$1" ".$2" && exec chroot . "$3" /vsftpd.conf' sh "$files" "$home" "$program" \
  >log 2>&1 0>&1 &
echo $! >pid
until ss -Hltn src "$address:21" | grep -q .; do
  kill -0 $! || { cat log >&2; exit 1; }
  sleep 0.01
done
)sh";

// Waits until the port is free, so that a later server can take the same address.
constexpr char kStop[] = R"sh(kill "$(cat pid)"
while ss -Hltn src "$1:21" | grep -q .; do sleep 0.01; done
)sh";

}  // namespace

Vsftpd::Vsftpd(std::string address, const std::string& password) : m_address(std::move(address)) {
  m_root.Write("vsftpd.conf", kSettings + Format("listen_address=%s\nanon_root=%s\n", m_address.c_str(), kHome));
  // With the settings above, an anonymous login must give a password from this list.
  m_root.Write("passwords", password + '\n');
  m_root.Write("etc/passwd", Format("%s:x:0:0::%s:/bin/false\n", kUser, kHome));
  m_root.Write("start", kStart);
  m_root.Write("stop", kStop);
  m_root.Run(Format("sh start %s '%s' %s", m_address.c_str(), LinuxPath(m_files.Path()).c_str(), kHome));
}

Vsftpd::~Vsftpd() {
  m_root.Run("sh stop " + m_address);
  m_files.Run("find . -mindepth 1 -delete");  // Wine can neither see nor delete a link that leads nowhere
}
