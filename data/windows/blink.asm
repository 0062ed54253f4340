; blink.asm: blinks an LED on P1.7 (pin 19) of an AT89C2051, AT89C1051 or
; AT89C4051 with a 12 MHz crystal: a quarter of a second on, a quarter off.
; Wire the LED with a 1 kilohm resistor from VCC to pin 19 (P1.7 sinks the
; current). Made into blink.hex with as31 (as31 -Fhex blink.asm).

        .org    0
start:  mov     sp, #0x30
loop:   cpl     p1.7            ; LED on, LED off
        acall   wait
        sjmp    loop

; 250 ms: 5 x 100 x 250 turns of 2 machine cycles (1 us each at 12 MHz).
wait:   mov     r5, #5
w1:     mov     r6, #100
w2:     mov     r7, #250
w3:     djnz    r7, w3
        djnz    r6, w2
        djnz    r5, w1
        ret
