#!/usr/bin/env python3
"""Checks the machine code of built Windows DLLs for two faults of wide vector code.

1. An aligned vector move (or a legacy SSE operation on a packed memory operand, which
   also needs 16 bytes) on a stack slot the stack does not align for it. 64-bit Windows
   aligns the stack to 16 bytes at calls, 32-bit Windows to 4 only; a function whose
   prologue aligns the stack pointer further (`and $-N, %esp`) has its slots aligned to N.
2. A function that leaves the upper halves of the vector registers in use (a 256- or
   512-bit operation on registers 0 to 15) and returns, or jumps on to another function,
   without a `vzeroupper` since: the SSE code that runs next then pays for every
   instruction.
3. An x87 `fabs` in a function that does its floating point in SSE registers: the value goes
   out to memory, through the x87 unit and back, twice a store-forwarding delay. The 32-bit
   mingw-w64 headers' `fabs` (and so `std::fabs` of a double) is that x87 code; `std::abs`
   is the compiler's own, a bit mask in the SSE register.

Usage: wide_code_check.py [--as ASSEMBLER] OBJDUMP DLL...  Exit status 1 with a line for
each fault found. With --as it first checks itself on small assembled fixtures: each
fixture function whose name starts with "fault_" must be found, and no other.
"""

import os
import re
import subprocess
import sys
import tempfile

FUNCTION = re.compile(r"^[0-9a-f]+ <(.+)>:$")
INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\s+(.*)$")
ALIGNED_MOVES = {
    "movaps", "movapd", "movdqa", "movntps", "movntpd", "movntdq", "vmovaps", "vmovapd",
    "vmovdqa", "vmovdqa32", "vmovdqa64", "vmovntps", "vmovntpd", "vmovntdq",
}
# Legacy (not VEX-encoded) SSE operations whose packed memory operand must be aligned to 16.
LEGACY_PACKED = re.compile(
    r"^(add|sub|mul|div|min|max|and|andn|or|xor|sqrt|cmp\w*|unpck[lh])p[sd]$|"
    r"^(p[a-z]+|cvt(dq2ps|pd2ps|tps2dq|ps2dq|tpd2dq|pd2dq)|shufp[sd])$")
UNALIGNED_LEGACY = {"movups", "movupd", "movdqu", "lddqu", "movq", "movd", "movlps", "movhps",
                    "movlpd", "movhpd", "movsd", "movss", "pinsrw", "pextrw", "prefetcht0",
                    "prefetcht1", "prefetcht2", "prefetchnta", "push", "pop"}
STACK_OPERAND = re.compile(r"(-?0x[0-9a-f]+)?\(%([er]sp|[er]bp)[,)]")
REALIGN = re.compile(r"^and\s+\$0x(f+[0-9a-f]0),%([er]sp)$")
WIDE_LOW = re.compile(r"%[yz]mm([0-9]|1[0-5])\b")


def register_width(operands):
    if "%zmm" in operands:
        return 64
    if "%ymm" in operands:
        return 32
    return 16


def realignment(mask_hex, bits):
    mask = int(mask_hex, 16)
    return (1 << bits) - mask if mask < (1 << bits) else 0


def stack_faults(dll, f, base, bits):
    code = f["code"]
    start = code[0][0]
    aligned_to = base
    for _, insn in code:
        r = REALIGN.match(insn)
        if r:
            aligned_to = max(aligned_to, realignment(r.group(1), bits))
    faults = []
    for address, insn in code:
        mnemonic, _, operands = insn.partition(" ")
        operands = operands.strip()
        if not STACK_OPERAND.search(operands) or mnemonic in UNALIGNED_LEGACY:
            continue
        need = 0
        if mnemonic in ALIGNED_MOVES:
            need = register_width(operands)
        elif not mnemonic.startswith("v") and LEGACY_PACKED.match(mnemonic) and "%xmm" in operands:
            need = 16
        if need > aligned_to:
            faults.append(f"{dll}: {f['name']} +{address - start:#x}: '{insn}' needs "
                          f"{need}-byte stack slots; the stack is aligned to {aligned_to}")
    return faults


def upper_half_faults(dll, f, wide):
    """Follows the function's jumps: 'dirty' where a path from a wide operation on registers
    0 to 15 reaches the instruction without a vzeroupper (a call ends in a clean state: the
    callee's own exits are checked). An exit in a dirty state is a fault, unless it is a
    jump on to a function with vector code of its own encoding (no SSE transition)."""
    code = f["code"]
    start, end = code[0][0], code[-1][0]
    index = {address: i for i, (address, _) in enumerate(code)}
    parsed = []
    for address, insn in code:
        mnemonic, _, operands = insn.partition(" ")
        parsed.append((mnemonic, operands.strip()))
    dirty_in = [False] * len(code)
    since = [None] * len(code)
    work = list(range(len(code)))
    faults = {}
    while work:
        i = work.pop()
        mnemonic, operands = parsed[i]
        state, origin = dirty_in[i], since[i]
        if mnemonic in ("vzeroupper", "vzeroall") or mnemonic.startswith("call"):
            state, origin = False, None
        elif WIDE_LOW.search(operands):
            state, origin = True, origin or code[i][1]
        successors = []
        target = re.match(r"([0-9a-f]+) <([^>+]+)", operands)
        inside = target is not None and start <= int(target.group(1), 16) <= end
        if mnemonic.startswith("ret"):
            if state:
                faults[i] = origin
        elif mnemonic.startswith("jmp"):
            if inside:
                successors.append(index.get(int(target.group(1), 16)))
            elif state and not (target is not None and target.group(2) in wide):
                faults[i] = origin
        else:
            if i + 1 < len(code):
                successors.append(i + 1)
            if mnemonic.startswith("j") and inside:
                successors.append(index.get(int(target.group(1), 16)))
        for j in successors:
            if j is not None and state and not dirty_in[j]:
                dirty_in[j], since[j] = True, origin
                work.append(j)
    return [f"{dll}: {f['name']} +{code[i][0] - start:#x}: '{code[i][1]}' leaves with the upper "
            f"vector halves in use (since '{origin}', no vzeroupper)"
            for i, origin in sorted(faults.items())]


def x87_faults(dll, f):
    code = f["code"]
    if not any("%xmm" in insn for _, insn in code):
        return []
    start = code[0][0]
    return [f"{dll}: {f['name']} +{address - start:#x}: '{insn}' takes an SSE value through the "
            f"x87 unit (std::abs, not std::fabs)" for address, insn in code if insn == "fabs"]


def check(objdump, dll):
    text = subprocess.run([objdump, "-d", "--no-show-raw-insn", dll], check=True,
                          capture_output=True, text=True).stdout
    bits = 64 if re.search(r"file format pei?-x86-64", text[:400]) else 32
    base = 16 if bits == 64 else 4
    faults = []
    functions = []
    current = None
    for line in text.splitlines():
        m = FUNCTION.match(line)
        if m:
            current = {"name": m.group(1), "code": []}
            functions.append(current)
            continue
        m = INSTRUCTION.match(line)
        if m and current is not None:
            current["code"].append((int(m.group(1), 16), m.group(2).split("#")[0].strip()))
    wide = {f["name"] for f in functions if any(
        insn.startswith("v") and "mm" in insn for _, insn in f["code"])}
    for f in functions:
        code = f["code"]
        if not code:
            continue
        faults += stack_faults(dll, f, base, bits)
        faults += upper_half_faults(dll, f, wide)
        faults += x87_faults(dll, f)
    return faults


FIXTURES = {
    32: """
        .text
        .globl fault_unaligned_slot
fault_unaligned_slot:
        sub $44, %esp
        movaps %xmm0, 16(%esp)
        add $44, %esp
        ret
        .globl fault_packed_operand
fault_packed_operand:
        mulpd 8(%esp), %xmm0
        ret
        .globl realigned_slot
realigned_slot:
        push %ebp
        mov %esp, %ebp
        and $-16, %esp
        sub $32, %esp
        movaps %xmm0, 16(%esp)
        leave
        ret
        .globl fault_upper_halves
fault_upper_halves:
        vaddps %ymm1, %ymm0, %ymm0
        ret
        .globl cleared_upper_halves
cleared_upper_halves:
        vaddps %ymm1, %ymm0, %ymm0
        vzeroupper
        ret
        .globl fault_x87_magnitude
fault_x87_magnitude:
        sub $12, %esp
        movsd %xmm0, (%esp)
        fldl (%esp)
        fabs
        fstpl (%esp)
        comisd (%esp), %xmm1
        add $12, %esp
        ret
        .globl x87_magnitude
x87_magnitude:
        fldl 4(%esp)
        fabs
        ret
""",
    64: """
        .text
        .globl fault_wide_slot
fault_wide_slot:
        sub $72, %rsp
        vmovaps %ymm0, 32(%rsp)
        add $72, %rsp
        vzeroupper
        ret
        .globl realigned_wide_slot
realigned_wide_slot:
        push %rbp
        mov %rsp, %rbp
        and $-64, %rsp
        sub $128, %rsp
        vmovaps %zmm0, 64(%rsp)
        vzeroupper
        leave
        ret
        .globl sse_code
sse_code:
        addps %xmm1, %xmm0
        ret
        .globl fault_tail_call
fault_tail_call:
        vaddps %ymm1, %ymm0, %ymm0
        test %ecx, %ecx
        je 1f
        vzeroupper
        ret
1:      jmp sse_code
        .globl wide_code
wide_code:
        vaddps %zmm1, %zmm0, %zmm0
        vzeroupper
        ret
        .globl tail_call_to_wide_code
tail_call_to_wide_code:
        vaddps %ymm1, %ymm0, %ymm0
        jmp wide_code
""",
}


def self_test(assembler, objdump):
    """The faults found in the fixture of objdump's width, against those its names promise."""
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "fixture.s")
        target = os.path.join(folder, "fixture.o")
        bits = 32 if "i686" in os.path.basename(objdump) else 64
        with open(source, "w") as f:
            f.write(FIXTURES[bits])
        subprocess.run([assembler, "-o", target, source], check=True)
        found = {re.search(r": (\w+) \+", fault).group(1) for fault in check(objdump, target)}
        expected = set(re.findall(r"^(fault_\w+):", FIXTURES[bits], re.M))
    problems = [f"the fixture's {name} was not found at fault" for name in sorted(expected - found)]
    problems += [f"the fixture's {name} was taken for a fault" for name in sorted(found - expected)]
    return problems


def main():
    args = sys.argv[1:]
    assembler = None
    if len(args) > 1 and args[0] == "--as":
        assembler, args = args[1], args[2:]
    if len(args) < 2:
        print("usage: wide_code_check.py [--as ASSEMBLER] OBJDUMP DLL...")
        return 2
    objdump, dlls = args[0], args[1:]
    faults = self_test(assembler, objdump) if assembler else []
    for dll in dlls:
        faults += check(objdump, dll)
    for fault in faults:
        print(fault)
    print(f"wide_code_check: {len(dlls)} libraries, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
