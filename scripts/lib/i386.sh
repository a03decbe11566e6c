# Sourced by scripts/test. i386_native DIR: true when the kernel runs 32-bit x86 programs
# itself, false when they run under an emulator (qemu's user-mode emulator, registered with
# binfmt_misc by scripts/setup where the kernel cannot run them) or not at all.
#
# It starts a 93-byte 32-bit program (written to DIR) that only waits for a signal, and asks
# the kernel which executable that process runs: the program itself when the kernel ran it,
# the emulator when binfmt_misc handed it on (binfmt_misc comes before the kernel's own
# loader, so an emulator registered there is used even by a kernel that could run it).
i386_native() {
  local probe=$1/i386-probe pid exe shell_exe _ found=1
  # ELF header (32-bit, little-endian, executable, i386, entry 0x08048054), one loadable
  # segment of the whole file at 0x08048000, then: mov eax, 29 (pause); int 0x80; jmp back.
  printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\xb8\x1d\x00\x00\x00\xcd\x80\xeb\xf7' >"$probe" || return 1
  chmod +x "$probe"
  shell_exe=$(readlink "/proc/$$/exe")
  "$probe" 2>/dev/null &
  pid=$!
  # Until it has started, the process is a fork of this shell.
  for _ in $(seq 1 100); do
    exe=$(readlink "/proc/$pid/exe" 2>/dev/null) || break
    if [ "$exe" != "$shell_exe" ]; then
      [ "$exe" = "$(readlink -f "$probe")" ] && found=0
      break
    fi
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rm -f "$probe"
  return $found
}
