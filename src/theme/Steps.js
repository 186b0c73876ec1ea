.pragma library

// The value rules of the kit's slider and stepper. A range runs from `from` to `to`; with a
// `step` above 0 its values are `from` plus whole steps (and `to` itself when the range is
// not a whole number of steps). Results are cleaned of binary rounding noise, so three steps
// of 0.1 give 0.3, not 0.30000000000000004.

function clean(value) {
    return Number(value.toPrecision(12))
}

function clamp(value, from, to) {
    return Math.min(Math.max(value, Math.min(from, to)), Math.max(from, to))
}

// The value of the range nearest to `value` (halves away from `from`).
function snapped(value, from, to, step) {
    const inRange = clamp(value, from, to)
    if (!(step > 0))
        return clean(inRange)
    const onStep = clamp(from + Math.round((inRange - from) / step) * step, from, to)
    // `to` counts as a value of the range even when it lies between two steps.
    return clean(Math.abs(to - inRange) < Math.abs(onStep - inRange) ? to : onStep)
}

// The next value of the range above (`direction` 1) or below (-1) `value`, staying in the
// range; a value between two steps goes to the neighbouring step on that side.
function stepped(value, from, to, step, direction) {
    const inRange = clamp(value, from, to)
    if (!(step > 0))
        return clean(clamp(inRange + direction * (to - from) / 100, from, to))
    // Tolerates the noise of a value that was stored after a float sum.
    const steps = (inRange - from) / step
    const next = direction > 0 ? Math.floor(steps + 1e-9) + 1 : Math.ceil(steps - 1e-9) - 1
    return clean(clamp(from + next * step, from, to))
}
