/* Start-up and interrupt glue of NUBO.COM (MS-DOS, tiny model: CS = DS = ES
 * = SS = the program segment prefix, code at 0100h).
 *
 * The C++ code is built with g++ -m16 and uses 32-bit registers, so the
 * processor is tested first, with 16-bit instructions only: an 8086, V30 or
 * 286 gets a message instead of a crash. */
        .code16

        .section .text.start,"ax",@progbits
        .globl  _start
_start:
        /* FLAGS bits 12-15: always set on an 8086/V30, always clear on a 286
         * in real mode, free on a 386 and later. */
        pushf
        popw    %ax
        movw    %ax, %cx
        andw    $0x0fff, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        andw    $0xf000, %ax
        cmpw    $0xf000, %ax
        je      .Lold_cpu
        movw    %cx, %ax
        orw     $0xf000, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        pushw   %cx
        popf
        testw   $0xf000, %ax
        jz      .Lold_cpu

        /* The image, its data and the stack must fit in the memory that
         * MS-DOS gave (PSP:0002 is the first segment behind it). */
        movw    0x0002, %ax
        movw    %cs, %bx
        subw    %bx, %ax
        cmpw    $__paras, %ax
        jb      .Llow_memory

        cli
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %ss
        movl    $__stack_top, %esp      /* all of ESP: the code addresses (%esp) */
        sti
        xorl    %ebp, %ebp
        cld
        movw    $__bss_start, %di       /* MS-DOS does not clear the memory behind the file */
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        movl    $__init_array_start, %esi
1:      cmpl    $__init_array_end, %esi
        jae     2f
        movl    (%esi), %eax
        calll   *%eax
        addl    $4, %esi
        jmp     1b
2:      calll   dos98Main
        movw    $0x4c00, %ax
        int     $0x21

.Lold_cpu:
        movw    $old_cpu_message, %dx
        jmp     .Lfail
.Llow_memory:
        movb    $0x30, %ah              /* below MS-DOS 2.0: end without a word */
        int     $0x21
        cmpb    $2, %al
        jb      .Lend
        movw    $low_memory_message, %dx
.Lfail:
        movb    $0x09, %ah
        int     $0x21
.Lend:
        int     $0x20                   /* CS is the PSP: fine on every version */

old_cpu_message:
        /* NUBO.COM: 386 以降の CPU が必要です */
        .ascii  "\r\nNUBO.COM: 386 \x88\xC8\x8D~\x82\xCC CPU \x82\xAA\x95K\x97v\x82\xC5\x82\xB7\r\n$"
low_memory_message:
        /* メモリが足りません */
        .ascii  "\r\n\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\r\n$"

        .section .text
/* int dos98Exec(const char* path, void* parameterBlock)
 * INT 21h AX=4B00h. MS-DOS 2.x loses every register, SS:SP included, so
 * they are kept in the code segment. Returns 0, or the MS-DOS error code. */
        .globl  dos98Exec
dos98Exec:
        pushal
        pushw   %ds
        pushw   %es
        movl    40(%esp), %edx          /* 32 (pushal) + 4 (ds, es) + 4 (return) */
        movl    44(%esp), %ebx
        movw    %sp, %cs:saved_sp
        movw    %ss, %cs:saved_ss
        movw    $0x4b00, %ax
        int     $0x21
        cli
        movw    %cs:saved_ss, %ss
        movzwl  %cs:saved_sp, %esp
        sti
        cld
        jc      3f
        xorw    %ax, %ax
3:      movw    %ax, %cs:exec_result
        popw    %es
        popw    %ds
        popal
        movzwl  %cs:exec_result, %eax
        retl
saved_sp:       .word 0
saved_ss:       .word 0
exec_result:    .word 0

/* INT 23h (Ctrl-C): ignored, the interrupted call goes on. */
        .globl  dos98CtrlC
dos98CtrlC:
        iret

/* INT 06h: the PC-98 keyboard BIOS raises it for the STOP key; it is ignored.
 * On a 286 or later the same vector also stands for an invalid opcode: only
 * a software "INT 06h" (CD 06 right before the return address) is taken,
 * anything else goes on to the handler found at start. */
        .globl  dos98Stop
dos98Stop:
        pushw   %bp
        movw    %sp, %bp
        pushw   %ds
        pushw   %si
        ldsw    2(%bp), %si
        cmpw    $0x06cd, -2(%si)
        popw    %si
        popw    %ds
        popw    %bp
        jne     4f
        iret
4:      ljmpw   *%cs:dos98FoundStop

/* INT 24h (critical error): never asks abort/retry. It records the fault and
 * fails the call (AL=3); the C++ side turns the record into a run-time error.
 * On MS-DOS 3.0 and later the extended error is read here, before the failed
 * call overwrites it. */
        .globl  dos98Critical
dos98Critical:
        movw    %ax, %cs:dos98CriticalAx
        movw    %di, %cs:dos98CriticalCode
        pushw   %es
        pushw   %bx
        movw    %bp, %es
        movw    %es:4(%si), %bx
        movw    %bx, %cs:dos98CriticalAttribute
        popw    %bx
        popw    %es
        movw    $0, %cs:dos98CriticalExtended
        cmpb    $3, %cs:dos98Major
        jb      5f
        pushal
        pushw   %ds
        pushw   %es
        movb    $0x59, %ah
        xorw    %bx, %bx
        int     $0x21
        movw    %ax, %cs:dos98CriticalExtended
        popw    %es
        popw    %ds
        popal
5:      movb    $1, %cs:dos98CriticalSeen
        movb    $3, %al
        iret

        .section .data
        .globl  dos98FoundStop, dos98CriticalAx, dos98CriticalCode, dos98CriticalAttribute
        .globl  dos98CriticalExtended, dos98CriticalSeen, dos98Major
dos98FoundStop:         .long 0
dos98CriticalAx:        .word 0
dos98CriticalCode:      .word 0
dos98CriticalAttribute: .word 0
dos98CriticalExtended:  .word 0
dos98CriticalSeen:      .byte 0
dos98Major:             .byte 0

        .section .note.GNU-stack,"",@progbits
