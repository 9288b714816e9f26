# The test accuracy analysis as R computes it, for every cohort file (*.csv) in the folder given. A file holds one
# report a row: account, pre (the estimate in percent before the first test, as the program computes it), ct, pet,
# tbna, ebus, med (the result codes: 1 not done, 2 positive, 3 negative) and pn (the pathologic N: 1 involved,
# 0 not involved, NA unknown). The estimate after the tests is worked out here from its formulas: each result
# multiplies the odds by its likelihood ratio, rounded to 4 decimals, ties to even.
#
# One line a figure:  COHORT SOURCE KEY VALUE
# SOURCE says what gave it (count, binom for binom.test, prop for prop.test, epi for epiR::epi.tests, formula for
# the likelihood ratios' intervals, glm and proc for the figures of the estimate); KEY is the figure's key under
# "accuracy" in `orbika-cli cohort --accuracy --json`, flattened with dots; VALUE has 17 significant digits, is NA
# where the figure is undefined, or a word (true, false, a verdict).
suppressPackageStartupMessages({
    library(epiR)
    library(pROC)
})

folder <- commandArgs(trailingOnly = TRUE)[1]
converged <- glm.control(epsilon = 1e-14, maxit = 100)
defaults <- list(ct = c(55, 81), tbna = c(78, 99), ebus = c(91, 99), petSmall = c(75, 93), petLarge = c(94, 78))
tests <- names(defaults)

number <- function(x) {
    if (is.logical(x) && length(x) == 1 && !is.na(x)) return(if (x) "true" else "false")
    if (is.character(x)) return(x)
    if (length(x) == 0 || is.na(x) || !is.finite(x)) "NA" else sprintf("%.17g", x)
}

# The result of a test in each report: 2 positive, 3 negative, 0 not done (or, for PET-CT, the other pair's).
resultOf <- function(d, test) {
    r <- switch(test,
        ct = d$ct, tbna = d$tbna, ebus = d$ebus,
        petSmall = ifelse(d$ct != 2, d$pet, 0),
        petLarge = ifelse(d$ct == 2, d$pet, 0))
    ifelse(r == 2 | r == 3, r, 0)
}

# The reference standard: 1 involved, 0 not involved, NA unverified.
referenceOf <- function(d) {
    cytology <- d$tbna == 2 | d$ebus == 2 | d$med == 2
    ifelse(!is.na(d$pn), d$pn, ifelse(cytology, 1, NA))
}

countsOf <- function(r, y) {
    keep <- r != 0 & !is.na(y)
    c(tp = sum(keep & r == 2 & y == 1), fp = sum(keep & r == 2 & y == 0),
      fn = sum(keep & r == 3 & y == 1), tn = sum(keep & r == 3 & y == 0))
}

nearbyint <- function(x) {
    f <- floor(x)
    d <- x - f
    ifelse(d > 0.5, f + 1, ifelse(d < 0.5, f, ifelse(f %% 2 == 0, f, f + 1)))
}
ratioPositive <- function(a) nearbyint(a[1] / (100 - a[2]) * 10000) / 10000
ratioNegative <- function(a) nearbyint((100 - a[1]) / a[2] * 10000) / 10000
postTest <- function(ratio, p) {
    p <- pmin(pmax(p, 0.01), 99)
    q <- p / (100 - p) * ratio
    q / (q + 1) * 100
}

finalEstimate <- function(d, accuracies) {
    v <- d$pre
    step <- function(v, result, accuracy) {
        v <- ifelse(result == 2, postTest(ratioPositive(accuracy), v), v)
        ifelse(result == 3, postTest(ratioNegative(accuracy), v), v)
    }
    v <- step(v, d$ct, accuracies$ct)
    for (i in seq_along(v)) {
        if (d$pet[i] %in% c(2, 3)) {
            a <- if (d$ct[i] == 2) accuracies$petLarge else accuracies$petSmall
            v[i] <- step(v[i], d$pet[i], a)
        }
    }
    v <- step(v, d$tbna, accuracies$tbna)
    v <- step(v, d$ebus, accuracies$ebus)
    v[is.nan(v)] <- 1
    pmin(pmax(v, 1), 99) / 100
}

# Whole percent, half up, into 1..99; the second value says whether it had to be brought in.
percentOf <- function(part, whole) {
    rounded <- (200 * part + whole) %/% (2 * whole)
    kept <- min(max(rounded, 1), 99)
    c(kept, kept != rounded)
}

proposalOf <- function(d, y, current) {
    proposal <- current
    updated <- 0
    for (test in tests) {
        k <- countsOf(resultOf(d, test), y)
        if (k[["tp"]] + k[["fn"]] >= 10 && k[["fp"]] + k[["tn"]] >= 10) {
            proposal[[test]] <- c(percentOf(k[["tp"]], k[["tp"]] + k[["fn"]])[1],
                                  percentOf(k[["tn"]], k[["fp"]] + k[["tn"]])[1])
            updated <- updated + 1
        }
    }
    list(accuracies = proposal, updated = updated)
}

metricsOf <- function(p, y, say) {
    say("count", "n", length(y))
    say("count", "events", sum(y))
    say("count", "brier", mean((p - y)^2))
    both <- sum(y) > 0 && sum(y) < length(y)
    say("proc", "cStatistic", if (both) as.numeric(auc(roc(y, p, levels = c(0, 1), direction = "<", quiet = TRUE))) else NA)
    large <- NA
    slope <- NA
    if (both) {
        fit <- glm(y ~ 1, offset = qlogis(p), family = binomial, control = converged)
        if (fit$converged) large <- coef(fit)[[1]]
        # A value of the estimate that splits the outcomes leaves the slope without a maximum, as the program says.
        separated <- max(p[y == 0]) <= min(p[y == 1]) || max(p[y == 1]) <= min(p[y == 0])
        if (length(unique(p)) > 1 && !separated) {
            fit <- glm(y ~ qlogis(p), family = binomial, control = converged)
            if (fit$converged) slope <- coef(fit)[[2]]
        }
    }
    say("glm", "calibrationInTheLarge", large)
    say("glm", "calibrationSlope", slope)
    below <- p < 0.08
    say("count", "below", sum(below))
    say("count", "belowEvents", sum(y[below]))
    say("count", "unforeseenRate", if (any(below)) mean(y[below]) else NA)
}

figuresOf <- function(k, say) {
    for (cell in names(k)) say("count", cell, k[[cell]])
    involved <- k[["tp"]] + k[["fn"]]
    healthy <- k[["fp"]] + k[["tn"]]
    se <- if (involved > 0) k[["tp"]] / involved else NA
    sp <- if (healthy > 0) k[["tn"]] / healthy else NA
    share <- function(name, x, n) {
        say("count", name, if (n > 0) x / n else NA)
        exact <- if (n > 0) binom.test(x, n)$conf.int else c(NA, NA)
        wilson <- if (n > 0) suppressWarnings(prop.test(x, n, correct = FALSE))$conf.int else c(NA, NA)
        say("binom", paste0(name, "ExactLow"), exact[1])
        say("binom", paste0(name, "ExactHigh"), exact[2])
        say("prop", paste0(name, "WilsonLow"), wilson[1])
        say("prop", paste0(name, "WilsonHigh"), wilson[2])
    }
    share("sensitivity", k[["tp"]], involved)
    share("specificity", k[["tn"]], healthy)
    z <- qnorm(0.975)
    lrp <- if (!is.na(se) && !is.na(sp) && k[["fp"]] > 0) se / (1 - sp) else NA
    lrn <- if (!is.na(se) && !is.na(sp) && k[["tn"]] > 0) (1 - se) / sp else NA
    sdp <- if (!is.na(lrp) && k[["tp"]] > 0) sqrt(1 / k[["tp"]] - 1 / involved + 1 / k[["fp"]] - 1 / healthy) else NA
    sdn <- if (!is.na(lrn) && k[["fn"]] > 0) sqrt(1 / k[["fn"]] - 1 / involved + 1 / k[["tn"]] - 1 / healthy) else NA
    say("formula", "lrPositive", lrp)
    say("formula", "lrPositiveLow", exp(log(lrp) - z * sdp))
    say("formula", "lrPositiveHigh", exp(log(lrp) + z * sdp))
    say("formula", "lrNegative", lrn)
    say("formula", "lrNegativeLow", exp(log(lrn) - z * sdn))
    say("formula", "lrNegativeHigh", exp(log(lrn) + z * sdn))
    if (all(k > 0)) {
        e <- epi.tests(as.table(matrix(c(k[["tp"]], k[["fp"]], k[["fn"]], k[["tn"]]), nrow = 2, byrow = TRUE)),
                       method = "exact", conf.level = 0.95)$detail
        row <- function(statistic) e[e$statistic == statistic, ]
        say("epi", "sensitivity", row("se")$est)
        say("epi", "sensitivityExactLow", row("se")$lower)
        say("epi", "sensitivityExactHigh", row("se")$upper)
        say("epi", "specificity", row("sp")$est)
        say("epi", "specificityExactLow", row("sp")$lower)
        say("epi", "specificityExactHigh", row("sp")$upper)
        say("epi", "lrPositive", row("lr.pos")$est)
        say("epi", "lrPositiveLow", row("lr.pos")$lower)
        say("epi", "lrPositiveHigh", row("lr.pos")$upper)
        say("epi", "lrNegative", row("lr.neg")$est)
        say("epi", "lrNegativeLow", row("lr.neg")$lower)
        say("epi", "lrNegativeHigh", row("lr.neg")$upper)
    }
}

for (path in sort(list.files(folder, pattern = "\\.csv$", full.names = TRUE))) {
    cohort <- sub("\\.csv$", "", basename(path))
    d <- read.csv(path, colClasses = c("character", rep("numeric", 6), "integer"), na.strings = "NA")
    d$account[is.na(d$account)] <- ""
    sayAt <- function(prefix) function(source, key, value) cat(cohort, source, paste0(prefix, key), number(value), "\n")
    say <- sayAt("")
    y <- referenceOf(d)
    cytology <- is.na(d$pn) & !is.na(y)
    say("count", "reports", nrow(d))
    say("count", "involvedByPathology", sum(d$pn == 1, na.rm = TRUE))
    say("count", "involvedByCytology", sum(cytology))
    say("count", "notInvolved", sum(d$pn == 0, na.rm = TRUE))
    say("count", "unverified", sum(is.na(y)))
    for (test in tests) {
        r <- resultOf(d, test)
        at <- sayAt(paste0(test, "."))
        at("count", "done", sum(r != 0))
        k <- countsOf(r, y)
        figuresOf(k, at)
        at("count", "unverifiedPositive", sum(r == 2 & is.na(y)))
        at("count", "unverifiedNegative", sum(r == 3 & is.na(y)))
        figuresOf(countsOf(r, d$pn), sayAt(paste0(test, ".naive.")))
        enough <- k[["tp"]] + k[["fn"]] >= 10 && k[["fp"]] + k[["tn"]] >= 10
        at("count", "enough", enough)
        if (enough) {
            se <- percentOf(k[["tp"]], k[["tp"]] + k[["fn"]])
            sp <- percentOf(k[["tn"]], k[["fp"]] + k[["tn"]])
            at("count", "proposed.sensitivity", se[1])
            at("count", "proposed.specificity", sp[1])
            at("count", "proposed.sensitivityClamped", se[2] == 1)
            at("count", "proposed.specificityClamped", sp[2] == 1)
        }
    }

    verified <- !is.na(y)
    v <- d[verified, ]
    yv <- y[verified]
    proposal <- proposalOf(d, y, defaults)
    if (proposal$updated > 0) {
        for (test in tests) {
            sayAt(paste0("proposal.accuracies.", test, "."))("count", "sensitivity", proposal$accuracies[[test]][1])
            sayAt(paste0("proposal.accuracies.", test, "."))("count", "specificity", proposal$accuracies[[test]][2])
        }
        metricsOf(finalEstimate(v, defaults), yv, sayAt("proposal.current."))
        metricsOf(finalEstimate(v, proposal$accuracies), yv, sayAt("proposal.proposed."))
    }

    accounts <- sort(unique(v$account), method = "radix")
    say("count", "crossValidation.accountsWithOutcomes", length(accounts))
    if (length(accounts) >= 3) {
        held <- numeric(0)
        current <- numeric(0)
        outcome <- numeric(0)
        anyUpdate <- FALSE
        for (i in seq_along(accounts)) {
            others <- d$account != accounts[i]
            fold <- proposalOf(d[others, ], y[others], defaults)
            anyUpdate <- anyUpdate || fold$updated > 0
            at <- sayAt(sprintf("crossValidation.folds.%d.", i - 1))
            at("count", "account", accounts[i])
            at("count", "updatedTests", fold$updated)
            for (test in tests) {
                at("count", paste0("accuracies.", test, ".sensitivity"), fold$accuracies[[test]][1])
                at("count", paste0("accuracies.", test, ".specificity"), fold$accuracies[[test]][2])
            }
            own <- v$account == accounts[i]
            at("count", "n", sum(own))
            at("count", "events", sum(yv[own]))
            held <- c(held, finalEstimate(v[own, ], fold$accuracies))
            current <- c(current, finalEstimate(v[own, ], defaults))
            outcome <- c(outcome, yv[own])
        }
        metricsOf(current, outcome, sayAt("crossValidation.current."))
        metricsOf(held, outcome, sayAt("crossValidation.heldOut."))
        before <- mean((current - outcome)^2)
        after <- mean((held - outcome)^2)
        verdict <- if (!anyUpdate) "noUpdate" else if (after < before - 1e-12) "helped" else if (after > before + 1e-12) "hurt" else "unchanged"
        say("count", "crossValidation.verdict", verdict)
    } else {
        say("count", "crossValidation.verdict", "tooFewAccounts")
    }
}
